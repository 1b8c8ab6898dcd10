#include "ui/qt/balloon_widget.h"

#include <algorithm>

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTextOption>
#include <QToolTip>

namespace kavrin {
namespace {

constexpr int kPadding = 8;
constexpr int kGap = 6;
constexpr int kRadius = 8;
constexpr int kStemHeight = 16;
constexpr int kStemWidth = 16;
// Where the stem's point sits from the left edge while the body need not
// move aside to stay on the screen.
constexpr int kStemOffset = 16;

// A tab in the text moves on to the next stop, every eight average
// characters, as tabs are laid out in dialog texts (code 7's list of
// expressions is aligned with them).
constexpr int kTabStopCharacters = 8;
// Qt expands tabs only for left-aligned text; otherwise each becomes a space.
constexpr int kTextFlags = Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs;

QIcon standardIcon(const QStyle* style, BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::Information: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case BalloonIcon::Warning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case BalloonIcon::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case BalloonIcon::None: break;
  }
  return {};
}

QRect availableAreaAt(QPoint point, const QWidget* owner) {
  const QScreen* screen = QGuiApplication::screenAt(point);
  if (screen == nullptr && owner != nullptr) screen = owner->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(point, QSize(1, 1));
}

}  // namespace

BalloonWidget::BalloonWidget(QWidget* owner, BalloonIcon icon, const QString& title, const QString& text,
                             QPoint point)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      title_(title),
      text_(text) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The owner stays the active window: its activation closes its balloon.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  icon_ = standardIcon(style(), icon);
  layOutContent();
  placeAt(point);
}

void BalloonWidget::layOutContent() {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics titleMetrics(bold);
  const int iconSize = icon_.isNull() ? 0 : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);

  QSize head;
  if (iconSize > 0 || !title_.isEmpty()) {
    const int titleWidth = title_.isEmpty() ? 0 : titleMetrics.horizontalAdvance(title_);
    const int gap = iconSize > 0 && titleWidth > 0 ? kGap : 0;
    head = QSize(iconSize + gap + titleWidth, std::max(iconSize, titleMetrics.height()));
    iconRect_ = QRect(kPadding, kPadding + (head.height() - iconSize) / 2, iconSize, iconSize);
    titleRect_ = QRect(kPadding + iconSize + gap, kPadding, titleWidth, head.height());
  }
  if (!text_.isEmpty()) {
    const int top = kPadding + (head.isValid() ? head.height() + kGap : 0);
    textRect_ = fontMetrics().boundingRect(QRect(0, 0, kMaxTextWidth, 1 << 20), kTextFlags, text_, tabStop());
    textRect_.moveTo(kPadding, top);
  }
  const int contentWidth = std::max(head.width(), textRect_.width());
  const int contentBottom = textRect_.isValid() ? textRect_.bottom() + 1 : kPadding + std::max(head.height(), 0);
  body_ = QSize(std::max(contentWidth + 2 * kPadding, kStemOffset + kStemWidth + kRadius),
                contentBottom + kPadding);
}

int BalloonWidget::tabStop() const { return kTabStopCharacters * fontMetrics().averageCharWidth(); }

void BalloonWidget::placeAt(QPoint point) {
  const QRect area = availableAreaAt(point, parentWidget());
  const QSize size(body_.width(), body_.height() + kStemHeight);
  below_ = point.y() + size.height() <= area.bottom() + 1 || point.y() - size.height() + 1 < area.top();

  int x = point.x() - kStemOffset;
  x = std::max(std::min(x, area.right() + 1 - size.width()), area.left());
  const int y = below_ ? point.y() : point.y() - size.height() + 1;
  stemTip_ = QPoint(std::clamp(point.x() - x, 0, size.width() - 1), below_ ? 0 : size.height() - 1);

  setFixedSize(size);
  move(x, y);
  QBitmap shape(size);
  shape.fill(Qt::color0);
  QPainter painter(&shape);
  // The outline runs through pixel centres, as antialiased painting wants;
  // without antialiasing that would shift the shape by one pixel.
  painter.translate(-0.5, -0.5);
  painter.setPen(Qt::color1);
  painter.setBrush(Qt::color1);
  painter.drawPath(outline());
  // A slanted stem's sharp point can fall between pixels; it must not.
  painter.resetTransform();
  painter.drawPoint(stemTip_);
  painter.end();
  setMask(shape);
}

QPainterPath BalloonWidget::outline() const {
  const int bodyTop = below_ ? kStemHeight : 0;
  QPainterPath body;
  body.addRoundedRect(QRectF(0.5, bodyTop + 0.5, body_.width() - 1, body_.height() - 1), kRadius, kRadius);

  // The stem leaves the body's edge beside its point, never from a corner.
  const int baseLeft = std::clamp(stemTip_.x(), kRadius, body_.width() - kRadius - kStemWidth);
  const qreal edge = below_ ? bodyTop + 1.5 : body_.height() - 1.5;
  QPainterPath stem;
  stem.moveTo(stemTip_.x() + 0.5, stemTip_.y() + 0.5);
  stem.lineTo(baseLeft + 0.5, edge);
  stem.lineTo(baseLeft + kStemWidth + 0.5, edge);
  stem.closeSubpath();
  return body.united(stem);
}

void BalloonWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::ToolTipText), 1));
  painter.setBrush(palette().color(QPalette::ToolTipBase));
  painter.drawPath(outline());

  const QPoint origin(0, below_ ? kStemHeight : 0);
  if (!icon_.isNull()) icon_.paint(&painter, iconRect_.translated(origin));
  painter.setPen(palette().color(QPalette::ToolTipText));
  if (!title_.isEmpty()) {
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(titleRect_.translated(origin), Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setFont(font());
  }
  if (!text_.isEmpty()) {
    // The measuring above and this painting must lay the text out alike: the
    // same flags, the same tab stops.
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTabStopDistance(tabStop());
    painter.drawText(QRectF(textRect_.translated(origin)), text_, option);
  }
}

void BalloonWidget::mousePressEvent(QMouseEvent*) { close(); }

}  // namespace kavrin
