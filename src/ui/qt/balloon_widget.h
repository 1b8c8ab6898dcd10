#pragma once
// The error balloon: a rounded body with an icon, a bold title and a text,
// and a stem whose point sits on a given screen point. It is a window of
// its own, so it may reach past the edges of its owner, and it stays where it
// was put when the owner moves (the owner decides whether that closes it).
//
// It opens below its point, or above when the screen has no room below, and
// keeps its body inside the screen while the stem still reaches the point. A
// click on it closes it; closing deletes it.

#include <QIcon>
#include <QWidget>

#include "platform/window_kit.h"

class QPainterPath;

namespace kavrin {

class BalloonWidget : public QWidget {
  Q_OBJECT

 public:
  // Texts wrap at this width; a line break in them starts a new line, a tab
  // moves on to the next tab stop.
  static constexpr int kMaxTextWidth = 400;

  BalloonWidget(QWidget* owner, BalloonIcon icon, const QString& title, const QString& text, QPoint point);

  // The point of the stem, in global coordinates.
  QPoint stemPoint() const { return mapToGlobal(stemTip_); }
  bool opensBelow() const { return below_; }
  const QString& title() const { return title_; }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void layOutContent();
  int tabStop() const;
  void placeAt(QPoint point);
  QPainterPath outline() const;

  QIcon icon_;
  QString title_;
  QString text_;
  // The content, relative to the body's top-left corner.
  QRect iconRect_;
  QRect titleRect_;
  QRect textRect_;
  QSize body_;
  bool below_ = true;
  QPoint stemTip_;  // in the widget's coordinates
};

}  // namespace kavrin
