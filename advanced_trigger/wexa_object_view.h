// What a condition object needs to know about the view that shows it.
#pragma once

// Implemented by the condition canvas. An object shown by a view reads its
// settings from the bank that the view's document currently shows.
class WEXA_OBJECT_VIEW
{
public:
  virtual ~WEXA_OBJECT_VIEW() = default;

  // True when the view's document has a current instance and that
  // instance shows its power-up trigger.
  virtual bool is_power_up_view() const = 0;

protected:
  WEXA_OBJECT_VIEW() = default;
  WEXA_OBJECT_VIEW(const WEXA_OBJECT_VIEW&) = default;
  WEXA_OBJECT_VIEW& operator=(const WEXA_OBJECT_VIEW&) = default;
};
