#pragma once
// The five-mode radio row under the board; a choice sends ModeSelected.
#include <QWidget>
#include <functional>

#include "app/app.h"

class QButtonGroup;

class ModeSelector : public QWidget {
  Q_OBJECT
 public:
  explicit ModeSelector(std::function<void(Message)> dispatch, QWidget* parent = nullptr);
  void render(AppMode mode);

 private:
  std::function<void(Message)> dispatch_;
  QButtonGroup* group_ = nullptr;
};
