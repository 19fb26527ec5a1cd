#pragma once
// pgn-extract as a peer of the PGN reader: the games it reads from a file (names, result, plies and the
// main line's comments), and the same of the games the program reads, to compare.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "services/pgn/pgn_game.h"

inline constexpr const char* pgn_extract_path = "/usr/games/pgn-extract";

inline bool pgn_extract_installed() { return std::filesystem::exists(pgn_extract_path); }

// One game as a reader sees it. Comments by the number of moves before them (0: the game's start),
// several after one move one a line, commands for programs ("[%clk ...]") taken out.
struct PeerGame {
  std::string white, black, result;
  std::size_t plies = 0;
  std::map<std::size_t, std::string> comments;
  friend bool operator==(const PeerGame&, const PeerGame&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const PeerGame& g) {
  out << "{" << g.white << " - " << g.black << " " << g.result << ", " << g.plies << " plies";
  for (const auto& [ply, text] : g.comments) out << ", {" << ply << ": " << text << "}";
  return out << "}";
}

// A comment's words: commands out, every run of blanks one space.
inline std::string peer_comment_words(const QString& comment) {
  QString text = comment;
  text.remove(QRegularExpression(R"(\[%[^\]]*\])"));
  return text.simplified().toStdString();
}

inline void add_peer_comment(std::map<std::size_t, std::string>& comments, std::size_t plies, const std::string& words) {
  if (words.empty()) return;
  std::string& notes = comments[plies];
  if (!notes.empty()) notes += '\n';
  notes += words;
}

// The main line of pgn-extract's movetext: its moves counted, its comments by the moves before them.
inline void read_peer_movetext(const QString& movetext, PeerGame& game) {
  int depth = 0;
  for (qsizetype at = 0; at < movetext.size();) {
    const QChar c = movetext[at];
    if (c == '{') {
      const qsizetype close = movetext.indexOf('}', at + 1);
      const qsizetype end = close < 0 ? movetext.size() : close;
      if (depth == 0) add_peer_comment(game.comments, game.plies, peer_comment_words(movetext.mid(at + 1, end - at - 1)));
      at = end + 1;
    } else if (c == '(') {
      ++depth;
      ++at;
    } else if (c == ')') {
      --depth;
      ++at;
    } else if (c.isSpace()) {
      ++at;
    } else {
      qsizetype end = at;
      while (end < movetext.size() && !movetext[end].isSpace() && movetext[end] != '{' && movetext[end] != '(' &&
             movetext[end] != ')')
        ++end;
      const QString token = movetext.mid(at, end - at);
      static const QRegularExpression not_a_move(R"(^(\d+\.+|\$\d+|\*|1-0|0-1|1/2-1/2)$)");
      if (depth == 0 && !not_a_move.match(token).hasMatch()) ++game.plies;
      at = end;
    }
  }
}

inline std::string peer_unescaped(const QString& value) {
  std::string out;
  const std::string v = value.toStdString();
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) ++i;
    out += v[i];
  }
  return out;
}

// The games pgn-extract reads from the file, but for those set up from another position than the
// start and those of another variant than chess, which the library leaves out. None when it cannot run.
inline std::optional<std::vector<PeerGame>> pgn_extract_games(const std::string& path, QStringList options = {}) {
  QProcess peer;
  peer.start(pgn_extract_path, options << "-s" << "--quiet" << QString::fromStdString(path));
  if (!peer.waitForFinished(60000)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput()).split('\n');
  static const QRegularExpression tag(R"re(^\[(\w+) "((?:[^"\\]|\\.)*)"\]$)re");
  std::vector<PeerGame> games;
  std::vector<bool> left_out;
  QString movetext;
  bool in_tags = false;
  const auto finish = [&] {
    if (games.empty()) return;
    read_peer_movetext(movetext, games.back());
    movetext.clear();
  };
  for (const QString& line : lines) {
    const auto m = tag.match(line);
    if (m.hasMatch()) {
      if (!in_tags) {
        finish();
        games.emplace_back();
        left_out.push_back(false);
        in_tags = true;
      }
      const QString name = m.captured(1), value = m.captured(2);
      if (name == "White") games.back().white = peer_unescaped(value);
      else if (name == "Black") games.back().black = peer_unescaped(value);
      else if (name == "Result") games.back().result = value.toStdString();
      else if (name == "FEN") left_out.back() = left_out.back() || value != "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
      else if (name == "Variant") {
        const QString variant = value.toLower().remove(' ');
        left_out.back() = left_out.back() || !(variant == "standard" || variant == "normal" || variant == "chess" ||
                                               variant == "fromposition");
      }
      continue;
    }
    in_tags = false;
    if (!games.empty()) movetext += line + '\n';
  }
  finish();
  std::vector<PeerGame> kept;
  for (std::size_t i = 0; i < games.size(); ++i)
    if (!left_out[i]) kept.push_back(games[i]);
  return kept;
}

// The same of the games the program read: names as the file wrote them, without the Elo.
inline std::vector<PeerGame> peer_view(const std::vector<PgnGame>& games) {
  std::vector<PeerGame> out;
  for (const PgnGame& g : games) {
    PeerGame p{std::string(g.tags.get(PgnTags::White).value_or("?")), std::string(g.tags.get(PgnTags::Black).value_or("?")),
               g.result, g.moves.size(), {}};
    for (std::size_t at = 0; at < g.start_comment.size();) {
      const std::size_t end = std::min(g.start_comment.find('\n', at), g.start_comment.size());
      add_peer_comment(p.comments, 0, g.start_comment.substr(at, end - at));
      at = end + 1;
    }
    for (const auto& [ply, notes] : g.comments) add_peer_comment(p.comments, ply + 1, notes);
    out.push_back(std::move(p));
  }
  return out;
}
