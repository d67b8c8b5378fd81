#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

// A picture stretched to the widget's box, or a painter that draws it at
// whatever scale the screen has. It takes no font, so a window of pictures
// shows without loading one.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

    // Draws the picture with a painter instead; used for pictures that
    // change with the window's state.
    using Painter = std::function<void(QPainter &, const QRect &)>;
    void setPainter(Painter painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    Painter m_painter;
};
