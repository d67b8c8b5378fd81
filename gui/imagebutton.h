#pragma once

#include "gui/artwork.h"
#include "gui/picturebox.h"

// A picture used as a push button. Any mouse button pressed on it moves it
// 2 pixels right and down; the release moves it back and then, for a left
// press wherever released, or another button released over the picture,
// emits released(). The picture is stretched to the widget's box.
class ImageButton final : public PictureBox {
    Q_OBJECT
public:
    explicit ImageButton(QWidget *parent = nullptr);


signals:
    void pressed(ImageButton *picture);
    void released(ImageButton *picture);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void moveBack();

    Qt::MouseButton m_pressedButton = Qt::NoButton;
};

// A picture button at geometry in parent, showing picture.
ImageButton *NewImageButton(QWidget *parent, const QRect &geometry, const QPixmap &picture);
// The same with a white glyph on a rounded square of the given colour.
ImageButton *NewGlyphButton(QWidget *parent, const QRect &geometry, Glyph glyph, const QColor &colour);
