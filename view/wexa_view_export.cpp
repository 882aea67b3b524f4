// The picture of the waveform display that the Export command saves: every
// node row, and all data at the current sample spacing, drawn by the
// view's own painting into an image of that size. The table is laid out for
// the picture's width without resizing the widget; zoom and scroll
// positions are put back afterwards.
#include "view/wexa_view.h"

#include "core/wexa_tx_manager.h"
#include "dialogs/wexa_image_export_option.h"
#include "dialogs/wexa_image_export_status.h"

#include <bralin/brl_file_rules.h>
#include <kernov/krn_data.h>

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace
{

// The widest picture the export makes.
constexpr int MAX_IMAGE_WIDTH = 32765;
// The most a picture may take: what an image of 32-bit sizes holds, and
// what image files and the tools that read them take (a JPEG side is at
// most 65500 pixels). A larger one is refused before any memory is taken.
constexpr qint64 MAX_IMAGE_BYTES = 2147483647;
constexpr int MAX_IMAGE_HEIGHT = 65500;

}  // namespace

bool wexa_is_exportable_image_size(int width, int height)
{
  return width > 0 && height > 0 && height <= MAX_IMAGE_HEIGHT && qint64(width) * height * 4 <= MAX_IMAGE_BYTES;
}

bool WEXA_VIEW::export_image(const QString& path, WEXA_IMAGE_EXPORT_STATUS* status)
{
  WEXA_IMAGE_EXPORT_STATUS ignored;
  if (!status)
    status = &ignored;
  *status = WEXA_IMAGE_EXPORT_STATUS();
  KRN_DATA_LOG* log = m_tx_manager->is_empty() ? nullptr : m_tx_manager->get_data_log();
  const int depth = get_sample_depth();
  ensure_geometry();
  const int waveform_width = get_column_width(WEXA_TABLE_WAVEFORM_COLUMN);
  if (!log || !log->is_data_available(false) || depth <= 0 || waveform_width <= 0)
    return false;

  // Everything beside the waveform column keeps its width; the column is
  // 4 pixels wider than the samples it draws.
  const int bar = m_vscroll->isHidden() ? 0 : m_vscroll->width();
  const int fixed = get_layout_width() - waveform_width - bar;
  double spacing = get_pixels_per_sample();
  if (spacing <= 0)
    spacing = 1;
  int rows_height = 2;
  for (int row = 0; row < get_row_count(); ++row)
    rows_height += get_row_height(row);

  const int full_width = fixed + static_cast<int>(std::ceil(depth * spacing)) + 4;
  bool keep_view = false;
  bool fit_all = false;
  if (full_width > MAX_IMAGE_WIDTH)
  {
    WEXA_IMAGE_EXPORT_OPTION option(this);
    if (option.exec() != QDialog::Accepted)
    {
      status->m_result = WEXA_IMAGE_EXPORT_STATUS::CANCELLED;
      return false;
    }
    fit_all = option.m_fit_all;
    keep_view = !fit_all;
  }
  const double span = std::min(m_zoom.get_visible_span(depth), static_cast<double>(depth));
  const int image_width = fit_all     ? MAX_IMAGE_WIDTH
                          : keep_view ? fixed + static_cast<int>(std::ceil(span * spacing)) + 4
                                      : full_width;
  // The horizontal scroll bar stays while only part of the data shows.
  const int image_height = rows_height;
  const int widget_height = rows_height + (keep_view ? m_hscroll->sizeHint().height() : 0);
  QImage image = wexa_is_exportable_image_size(image_width, image_height)
                     ? QImage(image_width, image_height, QImage::Format_RGB32)
                     : QImage();
  if (image.isNull())
  {
    status->m_result = WEXA_IMAGE_EXPORT_STATUS::TOO_LARGE;
    status->m_size = QSize(image_width, image_height);
    return false;
  }

  const WEXA_ZOOM_STATE zoom = m_zoom;
  const int first_sample = m_hscroll->value();
  const int first_row = m_vscroll->value();
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  if (!keep_view)
  {
    m_zoom.m_level = WEXA_DOUBLE(1, 1);
    m_zoom.m_offset = WEXA_DOUBLE(0, 1);
    normalize_zoom(false);
  }
  m_vscroll->setValue(0);
  // Laid out for the picture's size; the widget itself is not resized.
  m_picture_size = QSize(image_width, widget_height);
  update_layout();
  if (keep_view)
    m_hscroll->setValue(first_sample);
  {
    QPainter painter(&image);
    paint(&painter, 0, this, image.rect(), false);
  }
  m_zoom = zoom;
  m_picture_size = QSize();
  update_layout();
  m_hscroll->setValue(first_sample);
  m_vscroll->setValue(first_row);
  invalidate_geometry();
  setUpdatesEnabled(updates);
  update();

  // Written whole or not at all.
  const QString suffix = QFileInfo(path).suffix().toLower();
  const QByteArray format = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? "JPG"
                            : suffix == QLatin1String("bmp")                                  ? "BMP"
                                                                                              : suffix.toLatin1();
  // Written as every file is: beside it and renamed, what is not a regular
  // file refused, the old file kept on any failure.
  BRL_SAVE_DEVICE file;
  QImageWriter writer(&file, format);
  if (!file.open_file(path) || !writer.write(image) || !file.commit())
  {
    status->m_result = WEXA_IMAGE_EXPORT_STATUS::NOT_WRITTEN;
    status->m_reason = !file.get_reason().isEmpty() ? file.get_reason() : writer.errorString();
    file.cancel();
    return false;
  }
  status->m_result = WEXA_IMAGE_EXPORT_STATUS::EXPORTED;
  status->m_size = image.size();
  return true;
}
