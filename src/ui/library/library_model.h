#pragma once
// The library's rows as a Qt table model over the listed games: only the rows on screen are ever
// asked for, so a library of 100,000 games scrolls and filters without one widget per game.
#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "services/pgn/pgn_game.h"

class LibraryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Number, Date, White, Result, Black, Eco, ColumnCount };
  // The game's position in the library (for the row's message) and its result badge style name.
  static constexpr int PositionRole = Qt::UserRole + 1;
  static constexpr int BadgeStyleRole = Qt::UserRole + 2;

  explicit LibraryModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // `games` must outlive the model's use of it (it is App's library); `listed` are positions in it.
  void set_rows(const std::vector<PgnGame>* games, std::vector<std::uint32_t> listed);
  std::size_t listed_count() const { return listed_.size(); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  const PgnGame* game_at(int row) const;

  const std::vector<PgnGame>* games_ = nullptr;
  std::vector<std::uint32_t> listed_;
};
