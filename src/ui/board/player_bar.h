#pragma once
// One player bar: icon, name, the pieces this side captured and its material lead. Its height is
// fixed and its width is the board column's, so behind a layout fence the pieces coming and going
// as a game is stepped through lay out the bar alone, not the window.
#include "app/board/player_bars_view.h"
#include "ui/layout_fence.h"

class QLabel;

class PlayerBar : public LayoutFence {
  Q_OBJECT
 public:
  explicit PlayerBar(QWidget* parent = nullptr);
  // images are the 12 piece files of the set.
  void render(const PlayerBarView& view, const std::vector<std::string>& images);
  QString name_text() const;
  QString lead_text() const;
  int captured_count() const;

 private:
  QLabel* icon_ = nullptr;
  QLabel* name_ = nullptr;
  QWidget* captured_ = nullptr;
  QLabel* lead_ = nullptr;
  PlayerBarView shown_;
  std::vector<std::string> images_;
};
