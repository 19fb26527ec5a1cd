#pragma once
// A holder of one widget that lays it out itself. Qt passes every change inside a widget (a label's
// new text, a button's) up through each layout to the window, and each stacked view on the way asks
// all its pages for their sizes again. Behind the fence a change goes up only when the sizes the
// layout above reads of the holder differ: a holder whose width that layout ignores and whose
// height stays the same keeps its changes to itself.
#include <QWidget>
#include <optional>

class LayoutFence : public QWidget {
 public:
  explicit LayoutFence(QWidget* parent = nullptr);

  // The widget shown inside, filling the holder; the holder takes ownership. nullptr empties it.
  void set_content(QWidget* content);
  QWidget* content() const { return content_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // What the layout above reads of the holder.
  struct Seen {
    QSize hint, minimum, maximum;
    int height_for_width = -1;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  Seen seen_now() const;

  QWidget* content_ = nullptr;
  std::optional<Seen> seen_;  // none: not known, the next change is passed up
};
