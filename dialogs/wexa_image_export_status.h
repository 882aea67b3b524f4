// How WEXA_VIEW::export_image ended, for the caller's message.
#pragma once

#include <QSize>
#include <QString>

struct WEXA_IMAGE_EXPORT_STATUS
{
  enum RESULT
  {
    EXPORTED,
    NO_DATA,      // no viewed log with data
    CANCELLED,    // the size choice was closed without OK
    TOO_LARGE,    // a picture of m_size cannot be made
    NOT_WRITTEN,  // the file could not be written: m_reason says why
  };
  RESULT m_result = NO_DATA;
  QSize m_size;
  QString m_reason;
};

// Whether a picture of this size can be exported: at most 65500 pixels high
// (the most a JPEG side holds) and 2^31 - 1 bytes at 4 bytes a pixel (what
// an image of 32-bit sizes holds). The width is kept to 32765 before.
bool wexa_is_exportable_image_size(int width, int height);
