#pragma once
// One player bar: icon, name, the pieces this side captured and its material lead.
#include <QWidget>

#include "app/board/player_bars_view.h"

class QLabel;

class PlayerBar : public QWidget {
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
