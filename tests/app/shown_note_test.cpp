// Notes too long for the move list: where they are cut, what the list shows of them and what stays
// whole for the note reader.
#include <gtest/gtest.h>

#include <string>

#include "app/side/notation_view.h"
#include "app/side/shown_note.h"
#include "services/utf8_text.h"

namespace {

std::string lines(std::size_t count, const std::string& each) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += (i ? "\n" : "") + each + std::to_string(i);
  return out;
}

std::string words(std::size_t bytes, const std::string& word) {
  std::string out;
  while (out.size() < bytes) out += word + " ";
  out.resize(bytes);
  return out;
}

const std::string ellipsis = "…";

}  // namespace

TEST(CutNote, NotesWithinTheBoundsAreShownWhole) {
  const std::string cases[] = {
      "",
      "Best by test.",
      words(note_shown_bytes, "centre"),
      lines(note_shown_lines, "Note "),
      // A printed master game's longest notes are far below the bounds.
      words(2500, "The rook is given up for nothing more than open lines."),
  };
  for (const std::string& note : cases) EXPECT_EQ(cut_note(note), std::nullopt) << note.size() << " bytes";
}

TEST(CutNote, ALongNoteIsCutBetweenWordsAndEndsInAnEllipsis) {
  struct Case {
    const char* name;
    std::string note;
    std::string shown_start;  // what the shown text begins with
    bool own_line;            // "…" on a line of its own (whole lines left out)
  };
  const Case cases[] = {
      {"one line of a megabyte", words(1 << 20, "Sentence of a note that runs on."), "Sentence of a note", false},
      {"100,000 comments of a move", lines(100'000, "Note "), "Note 0\nNote 1\n", true},
      {"one more line than shown", lines(note_shown_lines + 1, "Note "), "Note 0\n", true},
      {"one more byte than shown", words(note_shown_bytes + 1, "centre"), "centre centre", false},
      {"a word longer than the bound", std::string(note_shown_bytes * 2, 'x'), "xxxx", false},
      {"Chinese, three bytes a character", words(note_shown_bytes * 3, "中心的兵"), "中心的兵 ", false},
      {"a long line among short ones", "Short.\n" + words(note_shown_bytes * 2, "word"), "Short.\nword", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> shown = cut_note(c.note);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->starts_with(c.shown_start));
    ASSERT_TRUE(shown->ends_with(ellipsis));
    const std::string kept = shown->substr(0, shown->size() - ellipsis.size());
    EXPECT_TRUE(is_valid_utf8(*shown)) << "never inside a character";
    EXPECT_LE(kept.size(), note_shown_bytes);
    EXPECT_EQ(kept.ends_with('\n'), c.own_line);
    EXPECT_LE(static_cast<std::size_t>(std::count(kept.begin(), kept.end(), '\n')), note_shown_lines);
    const std::string start = c.own_line ? kept.substr(0, kept.size() - 1) : kept;
    EXPECT_TRUE(c.note.starts_with(start)) << "the shown text is the note's own start";
    // Between words where the note has blanks: the shown part ends a word of the note.
    if (c.note.find(' ') != std::string::npos && !c.own_line) {
      EXPECT_NE(start.back(), ' ');
      EXPECT_EQ(c.note[start.size()], ' ');
    }
  }
}

TEST(NotationView, AMoveOrStartNoteTooLongToShowIsCutAndKeptWholeForTheReader) {
  App app;
  app.mode = AppMode::Classroom;
  app.move_texts = {"e4", "e5"};
  const std::string megabyte = words(1 << 20, "Sentence of a note that runs on.");
  const std::string many = lines(100'000, "Note ");
  app.move_annotations = {{0, megabyte}, {1, "Best by test."}};
  app.move_variations = {{1, many}};
  app.start_note = megabyte;
  const NotationView v = notation_view(app);
  ASSERT_EQ(v.rows.size(), 1u);
  const MoveEntryView& white = *v.rows[0].white;
  ASSERT_TRUE(white.annotation);
  EXPECT_LE(white.annotation->size(), note_shown_bytes + ellipsis.size());
  EXPECT_EQ(white.whole_notes, megabyte);
  EXPECT_FALSE(white.variation);

  // A side line cut short: the move's short comment stays as it was, the reader has both whole.
  const MoveEntryView& black = *v.rows[0].black;
  EXPECT_EQ(black.annotation, "Best by test.");
  ASSERT_TRUE(black.variation);
  EXPECT_TRUE(black.variation->starts_with("↳ Note 0\n↳ Note 1\n"));
  EXPECT_TRUE(black.variation->ends_with("\n…"));
  ASSERT_TRUE(black.whole_notes);
  EXPECT_TRUE(black.whole_notes->starts_with("Best by test.\n↳ Note 0\n↳ Note 1\n"));
  EXPECT_TRUE(black.whole_notes->ends_with("\n↳ Note 99999"));

  ASSERT_TRUE(v.start_note);
  EXPECT_TRUE(v.start_note->ends_with(ellipsis));
  EXPECT_EQ(v.whole_start_note, megabyte);

  // Notes that fit are shown as they are, with nothing kept apart.
  app.move_annotations = {{0, "Best by test."}};
  app.move_variations = {{1, "1... c5 2. Nf3"}};
  app.start_note = "A chapter's text.";
  const NotationView fits = notation_view(app);
  EXPECT_EQ(fits.rows[0].white->whole_notes, std::nullopt);
  EXPECT_EQ(fits.rows[0].black->whole_notes, std::nullopt);
  EXPECT_EQ(fits.rows[0].black->variation, "↳ 1... c5 2. Nf3");
  EXPECT_EQ(fits.start_note, "A chapter's text.");
  EXPECT_EQ(fits.whole_start_note, std::nullopt);
}
