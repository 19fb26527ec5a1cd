#pragma once
// A page of the side column that draws itself from the app state; the column renders only the page
// on show.
#include <QWidget>

#include "app/app.h"

class SidePage : public QWidget {
 public:
  using QWidget::QWidget;
  virtual void render(const App& app) = 0;
};
