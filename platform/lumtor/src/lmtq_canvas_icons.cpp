/*
 * Looks a picture number up in a constant table and wraps a copy of the row found in an icon
 * engine that paints it with plain QPainter calls. The row's role picks the drawing: an outline, a
 * box with a minus or plus, or a filled body with optional text. Direct painting and pixmap
 * requests go through the same paint routine, so both give the same picture. The sizes come from
 * the target rectangle, and the table is constant, so calls need no particular order.
 */
#include "lmtq_canvas_icons.h"

#include <QIconEngine>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace
{

// paint() draws the frames and boxes itself and sends the other roles to paint_body(), where
// fill_of() picks the colour. A role added without a case in either switch therefore appears as a
// body in the operator colour.
enum ROLE
{
  FRAME,          // selection frame without the focus
  FOCUSED_FRAME,  // selection frame of the canvas that has the focus
  EXPANDED_BOX,   // "-"
  COLLAPSED_BOX,  // "+"
  INVALID_BOX,    // "+" in red: a hidden input is wired wrongly
  INPUT_BODY,     // nodes, buses and values
  OPERATOR_BODY,  // operators, detectors, counters
  RESULT_BODY,    // the level's result
  PLAIN_BODY      // a block drawn without details
};

struct PICTURE
{
  int m_id;
  ROLE m_role;
  const char* m_glyph;     // drawn in the middle; empty: the canvas labels the block
  // Drawn only when the glyph is not empty and the body is at least 40 units high.
  const char* m_subtitle;  // a smaller line under the glyph
  bool m_variable;         // changeable at run time: a dashed inner outline
};

// Rows may stand in any order, but an id must not appear twice: the search stops at the first
// match, so a later duplicate would never be drawn.
const PICTURE PICTURES[] = {
    {279, FRAME, "", "", false},
    {280, FRAME, "", "", false},
    {281, FRAME, "", "", false},
    {290, FOCUSED_FRAME, "", "", false},
    {291, FOCUSED_FRAME, "", "", false},
    {292, FOCUSED_FRAME, "", "", false},
    {261, EXPANDED_BOX, "", "", false},
    {253, COLLAPSED_BOX, "", "", false},
    {268, INVALID_BOX, "", "", false},
    {327, PLAIN_BODY, "", "", false},
    {314, PLAIN_BODY, "", "", false},
    {278, PLAIN_BODY, "", "", false},
    {277, INPUT_BODY, "", "", false},
    {252, INPUT_BODY, "", "", false},
    {263, INPUT_BODY, "", "", false},
    {264, INPUT_BODY, "", "", false},
    {254, INPUT_BODY, "", "", false},
    {315, INPUT_BODY, "", "", true},
    {255, INPUT_BODY, "True", "", false},
    {256, INPUT_BODY, "False", "", false},
    {321, INPUT_BODY, "True", "", true},
    {325, INPUT_BODY, "False", "", true},
    {311, RESULT_BODY, "", "", false},
    {312, RESULT_BODY, "", "", false},
    {310, OPERATOR_BODY, "CIRN", "routed nodes", false},
    {309, OPERATOR_BODY, "ELD", "edge and level", false},
    // Comparisons: constant unsigned, variable unsigned, constant signed, variable signed.
    {269, OPERATOR_BODY, "<", "", false},
    {270, OPERATOR_BODY, "<=", "", false},
    {260, OPERATOR_BODY, "=", "", false},
    {267, OPERATOR_BODY, "!=", "", false},
    {266, OPERATOR_BODY, ">=", "", false},
    {265, OPERATOR_BODY, ">", "", false},
    {313, OPERATOR_BODY, "True", "", false},
    {262, OPERATOR_BODY, "False", "", false},
    {323, OPERATOR_BODY, "<", "", true},
    {324, OPERATOR_BODY, "<=", "", true},
    {317, OPERATOR_BODY, "=", "", true},
    {322, OPERATOR_BODY, "!=", "", true},
    {320, OPERATOR_BODY, ">=", "", true},
    {319, OPERATOR_BODY, ">", "", true},
    {326, OPERATOR_BODY, "True", "", true},
    {318, OPERATOR_BODY, "False", "", true},
    {298, OPERATOR_BODY, "<", "signed", false},
    {299, OPERATOR_BODY, "<=", "signed", false},
    {293, OPERATOR_BODY, "=", "signed", false},
    {297, OPERATOR_BODY, "!=", "signed", false},
    {296, OPERATOR_BODY, ">=", "signed", false},
    {295, OPERATOR_BODY, ">", "signed", false},
    {300, OPERATOR_BODY, "True", "signed", false},
    {294, OPERATOR_BODY, "False", "signed", false},
    {306, OPERATOR_BODY, "<", "signed", true},
    {307, OPERATOR_BODY, "<=", "signed", true},
    {301, OPERATOR_BODY, "=", "signed", true},
    {305, OPERATOR_BODY, "!=", "signed", true},
    {304, OPERATOR_BODY, ">=", "signed", true},
    {303, OPERATOR_BODY, ">", "signed", true},
    {308, OPERATOR_BODY, "True", "signed", true},
    {302, OPERATOR_BODY, "False", "signed", true},
    {248, OPERATOR_BODY, "~", "bitwise", false},
    {247, OPERATOR_BODY, "&", "bitwise", false},
    {249, OPERATOR_BODY, "|", "bitwise", false},
    {250, OPERATOR_BODY, "^", "bitwise", false},
    {273, OPERATOR_BODY, "!", "logical", false},
    {271, OPERATOR_BODY, "&&", "logical", false},
    {274, OPERATOR_BODY, "||", "logical", false},
    {276, OPERATOR_BODY, "^^", "logical", false},
    {282, OPERATOR_BODY, "&", "reduction", false},
    {283, OPERATOR_BODY, "|", "reduction", false},
    {284, OPERATOR_BODY, "^", "reduction", false},
    {272, OPERATOR_BODY, "<<", "logical", false},
    {275, OPERATOR_BODY, ">>", "logical", false},
    {288, OPERATOR_BODY, "<<", "rotate", false},
    {289, OPERATOR_BODY, ">>", "rotate", false},
    {245, OPERATOR_BODY, "<<", "arithmetic", false},
    {246, OPERATOR_BODY, ">>", "arithmetic", false},
    {285, OPERATOR_BODY, "Counter", "continuous", false},
    {286, OPERATOR_BODY, "Counter", "event", false},
    {287, OPERATOR_BODY, "Counter", "state", false},
    {257, OPERATOR_BODY, "Counter", "continuous, held", false},
    {258, OPERATOR_BODY, "Counter", "event, held", false},
    {259, OPERATOR_BODY, "Counter", "state, held", false},
};

const PICTURE* find_picture(int id)
{
  for (const PICTURE& picture : PICTURES)
    if (picture.m_id == id)
      return &picture;
  // Numbers without a row, such as 251, end here and become a null icon.
  return nullptr;
}

QColor fill_of(ROLE role)
{
  switch (role)
  {
  case INPUT_BODY:
    return QColor(224, 244, 224);
  case RESULT_BODY:
    return QColor(220, 232, 252);
  case PLAIN_BODY:
    return QColor(236, 236, 236);
  // The operator colour. Frames and boxes would land here too, but paint() never asks for their
  // fill.
  default:
    return QColor(252, 248, 220);
  }
}

// Paints the picture into any rectangle, at any scale of the painter.
class CANVAS_ICON_ENGINE : public QIconEngine
{
public:
  explicit CANVAS_ICON_ENGINE(const PICTURE& picture) : m_picture(picture) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
  {
    // The painter belongs to the caller, so the pen, brush, font and render hint changed below are
    // put back by restore(). The early returns in paint_body() still lead there; a return added to
    // this method would skip it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF r(rect);
    switch (m_picture.m_role)
    {
    case FRAME:
    case FOCUSED_FRAME:
      painter->setPen(QPen(m_picture.m_role == FRAME ? QColor(128, 128, 128) : QColor(0, 0, 128), 2));
      painter->setBrush(Qt::NoBrush);
      // A pen two wide straddles its path, so the path is moved in by one to keep the ink inside:
      // in a rectangle from 0 to 100 it runs from 1 to 99.
      painter->drawRect(r.adjusted(1, 1, -1, -1));
      break;
    case EXPANDED_BOX:
    case COLLAPSED_BOX:
    case INVALID_BOX:
    {
      const QColor ink = m_picture.m_role == INVALID_BOX ? QColor(255, 0, 0) : QColor(0, 0, 0);
      painter->setPen(QPen(ink, 1));
      painter->setBrush(Qt::white);
      // Without antialiasing a one-pixel pen would put the right and bottom edges one pixel
      // outside the rectangle. Taking one off makes a 16-pixel box end at column 15.
      painter->drawRect(r.adjusted(0, 0, -1, -1));
      const QPointF c = r.center();
      // Both strokes use the width, which keeps the arms of the plus equal. A box 20 wide has its
      // centre at 10 and an arm of 6, so the bar runs from 4 to 16.
      const qreal arm = r.width() * 0.3;
      painter->drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
      if (m_picture.m_role != EXPANDED_BOX)
        painter->drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
      break;
    }
    default:
      paint_body(painter, r);
      break;
    }
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
  {
    QPixmap out(size);
    // A new pixmap has undefined content, and the frames leave their inside unpainted, so it must
    // be cleared first.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    // paint() ignores mode and state, so a disabled or selected icon looks like the normal one.
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return out;
  }

  QIconEngine* clone() const override { return new CANVAS_ICON_ENGINE(m_picture); }

private:
  void paint_body(QPainter* painter, const QRectF& r)
  {
    painter->setPen(QPen(QColor(64, 64, 64), 1));
    painter->setBrush(fill_of(m_picture.m_role));
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    if (m_picture.m_variable)
    {
      QPen dashed(QColor(160, 96, 0), 1, Qt::DashLine);
      painter->setPen(dashed);
      painter->setBrush(Qt::NoBrush);
      // Leaves one clear pixel between the outlines: in a body 60 wide the solid one lies on
      // columns 0 and 59, the dashed one on 2 and 57.
      painter->drawRect(r.adjusted(2, 2, -3, -3));
    }
    const QString glyph = QString::fromLatin1(m_picture.m_glyph);
    if (glyph.isEmpty())
      return;
    QFont font = painter->font();
    const bool small = r.height() < 40;
    // Below a height of 40 the glyph takes the whole body; above that it leaves room for the
    // subtitle, and glyphs of three or more characters get a smaller font to fit the width. At
    // height 120, "&&" gets 38 pixels and "True" 21. The lower bound of 1 is needed because
    // setPixelSize() rejects zero.
    font.setPixelSize(small ? std::max(1, static_cast<int>(r.height() * 0.55))
                            : std::max(1, static_cast<int>(r.height() * (glyph.size() > 2 ? 0.18 : 0.32))));
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::black);
    // At height 100 the glyph is centred between 20 and 75, and the subtitle starts at 72.
    const QRectF glyph_rect = small ? r : r.adjusted(0, r.height() * 0.2, 0, -r.height() * 0.25);
    painter->drawText(glyph_rect, Qt::AlignCenter | Qt::TextSingleLine, glyph);
    const QString subtitle = QString::fromLatin1(m_picture.m_subtitle);
    if (small || subtitle.isEmpty())
      return;
    font.setBold(false);
    font.setPixelSize(std::max(1, static_cast<int>(r.height() * 0.11)));
    painter->setFont(font);
    painter->setPen(QColor(96, 96, 96));
    painter->drawText(r.adjusted(2, r.height() * 0.72, -2, -2), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                      subtitle);
  }

  // A copy of the row; its text pointers refer to string literals, so they stay valid in every
  // clone.
  PICTURE m_picture;
};

}  // namespace

QIcon lmtq_canvas_icon(int id)
{
  const PICTURE* picture = find_picture(id);
  // QIcon takes ownership of the engine, so nothing has to be deleted here.
  return picture ? QIcon(new CANVAS_ICON_ENGINE(*picture)) : QIcon();
}
