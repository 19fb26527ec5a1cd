#pragma once
// The engine block above the side column's page: evaluation, best move and one button per line.
#include <functional>
#include <optional>
#include <vector>

#include "app/side/engine_lines_view.h"
#include "ui/layout_fence.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

class EngineLineBlock : public LayoutFence {
  Q_OBJECT
 public:
  explicit EngineLineBlock(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  // Changes the widgets only when the view differs from the last one.
  void render(const EngineLinesView& view);
  const std::vector<QPushButton*>& line_buttons() const { return buttons_; }
  QLabel* eval_label() const { return eval_; }
  QLabel* failure_label() const { return failure_; }

 private:
  std::function<void(Message)> dispatch_;
  std::optional<EngineLinesView> shown_;
  QLabel* eval_;
  QLabel* best_;
  QLabel* failure_;
  QWidget* lines_box_;
  QVBoxLayout* lines_;
  std::vector<QPushButton*> buttons_;
};
