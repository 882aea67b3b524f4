// A paint device that draws nothing and records the texts painted on it,
// with where and in which pen colour and font, so that tests check texts
// without depending on how a font rasterizes.
#pragma once

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

// QPainter fetches the engine from the device and drives it: pen, font and transform changes
// arrive in updateState, which keeps the latest of each, and drawTextItem stores every text item
// with that state. The device owns the engine and exposes its list through texts and find. Nothing
// clears the list, so texts from successive painters on one device add up in paint order.
struct RECORDED_TEXT
{
  QString m_text;
  QPointF m_position;  // baseline start, in device coordinates
  QColor m_color;
  QFont m_font;
};

class RECORDING_PAINT_ENGINE : public QPaintEngine
{
public:
  // Claiming every feature keeps QPainter from emulating missing ones, so the transform reaches
  // updateState.
  RECORDING_PAINT_ENGINE() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState& state) override
  {
    // Only the parts flagged dirty are taken; the others keep their earlier values.
    if (state.state() & QPaintEngine::DirtyPen)
      m_pen = state.pen();
    if (state.state() & QPaintEngine::DirtyFont)
      m_font = state.font();
    if (state.state() & QPaintEngine::DirtyTransform)
      m_transform = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTextItem(const QPointF& position, const QTextItem& item) override
  {
    // Only the position is mapped: after a translation by (10, 5), text drawn at (3, 4) is
    // recorded at (13, 9), while the font stays unscaled.
    m_texts.push_back({item.text(), m_transform.map(position), m_pen.color(), m_font});
  }
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

  std::vector<RECORDED_TEXT> m_texts;

private:
  QPen m_pen;
  QFont m_font;
  QTransform m_transform;
};

class RECORDING_PAINT_DEVICE : public QPaintDevice
{
public:
  RECORDING_PAINT_DEVICE(int width, int height) : m_width(width), m_height(height) {}
  ~RECORDING_PAINT_DEVICE() override = default;

  QPaintEngine* paintEngine() const override { return &m_engine; }
  const std::vector<RECORDED_TEXT>& texts() const { return m_engine.m_texts; }
  // The first recorded text equal to text; NULL when none.
  const RECORDED_TEXT* find(const QString& text) const
  {
    // The returned pointer refers into the vector, so painting more text can invalidate it.
    for (const RECORDED_TEXT& recorded : m_engine.m_texts)
    {
      if (recorded.m_text == text)
        return &recorded;
    }
    return nullptr;
  }

protected:
  int metric(PaintDeviceMetric metric) const override
  {
    switch (metric)
    {
    case PdmWidth:
      return m_width;
    case PdmHeight:
      return m_height;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDepth:
      return 32;
    case PdmNumColors:
      return 1 << 24;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      // This factor is the fixed-point form of ratio 1 and must agree with the case above.
      return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    case PdmWidthMM:
      // An inch is 25.4 mm, so at 96 dots per inch a width of 340 gives 340 * 254 / 960 = 89,
      // rounded down. Multiplying first keeps the precision.
      return m_width * 254 / 960;
    case PdmHeightMM:
      return m_height * 254 / 960;
    default:
      return 0;
    }
  }

private:
  int m_width;
  int m_height;
  // Mutable because the const paintEngine must return a non-const pointer.
  mutable RECORDING_PAINT_ENGINE m_engine;
};
