#pragma once
// A note too long for the move list (cut_note), read whole: a pop-up over the list that scrolls
// through the whole text and closes on Escape or a click outside it.
#include <QFrame>
#include <string>

#include "app/shell/theme.h"

class QPlainTextEdit;

class NoteReader : public QFrame {
 public:
  explicit NoteReader(QWidget* parent);

  // Shows the text over `over`, in the theme's colours.
  void show_text(const std::string& text, QWidget* over, const AppTheme& theme);
  const std::string& text() const { return text_; }
  QPlainTextEdit* view() const { return view_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string text_;
  QPlainTextEdit* view_;
};
