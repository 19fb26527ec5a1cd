#pragma once
// The game library page: title, open and re-parse buttons, the library card, the search box, the
// table header and the virtualised rows (or the empty-table text).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/app.h"
#include "ui/side/side_page.h"
#include "app/library/library_view.h"

class LibraryModel;
class LibraryTable;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class LibraryPanel : public SidePage {
  Q_OBJECT
 public:
  explicit LibraryPanel(std::function<void(Message)> dispatch, QWidget* parent = nullptr);

  void render(const App& app) override;

  QPushButton* open_button() const { return open_; }
  QPushButton* paste_button() const { return paste_; }
  QLineEdit* search_box() const { return search_; }
  LibraryTable* table() const { return table_; }
  LibraryModel* model() const { return model_; }
  QLabel* empty_label() const { return empty_; }
  bool showing_rows() const;
  const std::array<QLabel*, 5>& card_lines() const { return card_lines_; }
  QLabel* left_out_line() const { return left_out_; }

 private:
  // Which library the search index was built from; it is built again only for another one.
  struct LibraryKey {
    const PgnGame* data = nullptr;
    std::size_t size = 0;
    std::uint64_t sample = 0;
    friend bool operator==(const LibraryKey&, const LibraryKey&) = default;
  };

  std::function<void(Message)> dispatch_;
  QPushButton *open_, *paste_;
  std::array<QLabel*, 5> card_lines_{};
  QLabel* left_out_;  // shown only when games of the file were left out
  QLineEdit* search_;
  std::array<QLabel*, 6> header_{};
  QStackedWidget* table_area_;
  LibraryTable* table_;
  LibraryModel* model_;
  QLabel* empty_;
  std::optional<LibraryKey> library_key_;
  LibrarySearchIndex index_;
  std::optional<std::string> rows_search_;  // the search the rows were filtered with
  std::optional<BoardTheme> theme_of_;
};
