#pragma once

#include <QPixmap>
#include <QWidget>

// A picture stretched to the widget's box. It takes no font, so a window of
// pictures shows without loading one.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
