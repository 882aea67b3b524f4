// A print to the file the host's printer names, in PDF whatever the
// printer's own format: the printer is switched to PDF for the print only
// and given back its format however the print ends, so that the user's next
// print goes where it went before. PRINTER is QPrinter or anything with its
// outputFormat and setOutputFormat.
#pragma once

#include <QPrinter>

template <class PRINTER, class PRINT>
bool wexa_print_as_pdf(PRINTER* printer, PRINT print)
{
  struct RESTORE
  {
    PRINTER* m_printer;
    QPrinter::OutputFormat m_format;
    ~RESTORE() { m_printer->setOutputFormat(m_format); }
  } restore{printer, printer->outputFormat()};
  printer->setOutputFormat(QPrinter::PdfFormat);
  return print();
}
