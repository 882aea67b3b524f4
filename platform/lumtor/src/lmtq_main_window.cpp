/*
 * A plain main window that hands its parent and flags to QMainWindow.
 */
#include <lumtor/lmtq_main_window.h>

LMTQ_MAIN_WINDOW::LMTQ_MAIN_WINDOW(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

LMTQ_MAIN_WINDOW::~LMTQ_MAIN_WINDOW() = default;
