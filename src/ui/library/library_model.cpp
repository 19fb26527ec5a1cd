/*
 * Serves table cells from a borrowed game vector through a list of positions in it. set_rows
 * resets the model with new rows. data looks up each row through game_at and returns an empty
 * value for any row whose position is no longer within the vector.
 */
#include "ui/library/library_model.h"

#include "app/library/library_view.h"
#include "ui/qt_text.h"

void LibraryModel::set_rows(const std::vector<PgnGame>* games, std::vector<std::uint32_t> listed) {
  // A full reset, so the views drop every cached row and index.
  beginResetModel();
  games_ = games;
  listed_ = std::move(listed);
  endResetModel();
}

int LibraryModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(listed_.size());
}

int LibraryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

const PgnGame* LibraryModel::game_at(int row) const {
  // The library may have changed since the rows were set; a stale row shows nothing.
  if (!games_ || row < 0 || static_cast<std::size_t>(row) >= listed_.size()) return nullptr;
  const std::uint32_t position = listed_[static_cast<std::size_t>(row)];
  return position < games_->size() ? &(*games_)[position] : nullptr;
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
  const PgnGame* game = game_at(index.row());
  if (!game) return {};
  // game_at has already checked that the row lies within listed_.
  const std::uint32_t position = listed_[static_cast<std::size_t>(index.row())];
  if (role == PositionRole) return QVariant::fromValue(position);
  if (role == BadgeStyleRole) return QString(result_badge_style(result_badge(game->result)));
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  QString text;
  switch (index.column()) {
    // Shown one-based, so position 0 reads "1.". Widening to 64 bits keeps the largest uint32
    // position plus one from wrapping to 0.
    case Number: text = QString("%1.").arg(std::uint64_t{position} + 1); break;
    case Date: text = shown_text(game->date); break;
    case White: text = shown_text(game->white); break;
    case Result: text = shown_text(game->result); break;
    case Black: text = shown_text(game->black); break;
    case Eco: text = to_qt(eco_guess(game->moves)); break;
    default: return {};
  }
  // The tooltip shows the same text as the cell.
  return role == Qt::ToolTipRole ? plain_tooltip(text) : text;
}
