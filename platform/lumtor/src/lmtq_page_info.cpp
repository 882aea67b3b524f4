/*
 * Keeps a page's id and deletes its child pages with it.
 */
#include <lumtor/lmtq_page_info.h>

LMTQ_PAGE_INFO::LMTQ_PAGE_INFO(int id) : m_id(id) {}

LMTQ_PAGE_INFO::~LMTQ_PAGE_INFO() { qDeleteAll(m_children); }
