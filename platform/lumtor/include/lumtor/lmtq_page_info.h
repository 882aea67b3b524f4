// Page descriptors of the host's options dialog. A frame builds a tree of
// them and hands its root to the host, which owns it from then on.
#pragma once

#include <QList>

#include <string>
#include <vector>

// One configurable item of a colour or font page: the text the dialog shows
// and the host's resource id (LMTQ_COLOR or LMTQ_FONT).
struct GOSQ_ITEM_INFO
{
  std::string m_name;
  int m_id;
};

class LMTQ_PAGE_INFO
{
public:
  explicit LMTQ_PAGE_INFO(int id);
  // Deletes the child pages.
  virtual ~LMTQ_PAGE_INFO();
  LMTQ_PAGE_INFO(const LMTQ_PAGE_INFO&) = delete;
  LMTQ_PAGE_INFO& operator=(const LMTQ_PAGE_INFO&) = delete;

  int get_id() const { return m_id; }
  const QList<LMTQ_PAGE_INFO*>& get_children() const { return m_children; }
  // Takes ownership of the page.
  void add_child(LMTQ_PAGE_INFO* page) { m_children.append(page); }

private:
  int m_id;
  QList<LMTQ_PAGE_INFO*> m_children;
};

// A page of colours; the item list is not owned and must outlive the page.
class GOSQ_COLOR_INFO : public LMTQ_PAGE_INFO
{
public:
  GOSQ_COLOR_INFO(int id, const std::vector<GOSQ_ITEM_INFO>* items) : LMTQ_PAGE_INFO(id), m_items(items) {}
  const std::vector<GOSQ_ITEM_INFO>* get_items() const { return m_items; }

private:
  const std::vector<GOSQ_ITEM_INFO>* m_items;
};

// A page of fonts; the item list is not owned and must outlive the page.
class GOSQ_FONT_INFO : public LMTQ_PAGE_INFO
{
public:
  GOSQ_FONT_INFO(int id, const std::vector<GOSQ_ITEM_INFO>* items) : LMTQ_PAGE_INFO(id), m_items(items) {}
  const std::vector<GOSQ_ITEM_INFO>* get_items() const { return m_items; }

private:
  const std::vector<GOSQ_ITEM_INFO>* m_items;
};
