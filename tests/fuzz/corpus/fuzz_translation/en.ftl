# Talvoric interface texts in English.
# Every translation file holds the same messages in the same order.
# A {" "} placeable keeps a blank that the text needs at its start or end.

## Side-panel pages

search = Search
settings = Settings
current_puzzle = Current Puzzle
min_rating = Minimum rating
max_rating = Maximum rating
min_popularity = Minimum popularity
tactics_theme = Tactical theme
in_opening = Opening
variation = Variation
side = Side to play
any = Any
white = White
black = Black
promotion_piece = Promotion piece
btn_search = Search puzzles
engine_path = Chess engine
select = Select
pgn_path = Master games database (PGN)
piece_theme = Piece set
board_theme = Board colors
language = Language
pdf_number_of_pages = Pages of puzzles in the PDF export
get_first_puzzles1 = Load the first
get_first_puzzles2 = puzzles found
save = Save
puzzle_link = Puzzle link
copy = Copy
open = Open
fen = Position (FEN)
rating = Rating:{" "}
rd = Rating deviation:{" "}
popularity = Popularity:{" "}
times_played = Times played:{" "}
themes = Themes
url = Game link
screenshot = Save board image
export_pdf_btn = Export puzzles to PDF
export_pgn = Export puzzles to PGN
no_puzzle = No puzzle loaded yet. Search for puzzles first.

## Puzzle play

white_to_move = White to move
black_to_move = Black to move
wrong_move_white_play = Wrong move. White to play, try again.
wrong_move_black_play = Wrong move. Black to play, try again.
correct_puzzle = Correct! Puzzle solved.
all_puzzles_done = Well done, you have solved every puzzle of the list!
correct_move = Correct move, keep going!

## Start-up and the puzzle database prompt

use_search = Use the search page to find puzzles.
db_not_found = Puzzle database not found
do_you_wanna_download = Do you want to download the Lichess puzzle database now?
download_size_info = The download is a few hundred megabytes; unpacked, the puzzle file takes about 1 GB of disk space.
downloading = Downloading…
download_btn = Download

## Status lines

no_puzzle_found = No puzzle matches these filters.
error_reading_config = Could not create the settings file.
error_saving = Could not save the settings.
settings_saved = Settings saved.

## Piece letters of the move notation

knight = N
bishop = B
rook = R
queen = Q
king = K

## PDF captions: the puzzle number comes before, the opponent's last move after

pdf_white_to_move = ) White to move after{" "}
pdf_black_to_move = ) Black to move after{" "}

## Languages

english = English
portuguese = Portuguese
spanish = Spanish
french = French
chinese = Chinese
dutch = Dutch

## Puzzle themes

themes_all = All themes
opening = Opening
middlegame = Middlegame
endgame = Endgame
rookEndgame = Rook endgame
bishopEndgame = Bishop endgame
pawnEndgame = Pawn endgame
knightEndgame = Knight endgame
queenEndgame = Queen endgame
queenRookEndgame = Queen and rook endgame
advancedPawn = Advanced pawn
attackingF2F7 = Attacking f2 or f7
capturingDefender = Capture the defender
discoveredAttack = Discovered attack
doubleCheck = Double check
exposedKing = Exposed king
fork = Fork
hangingPiece = Hanging piece
kingsideAttack = Kingside attack
pin = Pin
queensideAttack = Queenside attack
sacrifice = Sacrifice
skewer = Skewer
trappedPiece = Trapped piece
attraction = Attraction
clearance = Clearance
defensiveMove = Defensive move
deflection = Deflection
interference = Interference
intermezzo = Intermezzo
quietMove = Quiet move
xRayAttack = X-ray attack
zugzwang = Zugzwang
mate = Checkmate
mateIn1 = Mate in 1
mateIn2 = Mate in 2
mateIn3 = Mate in 3
mateIn4 = Mate in 4
mateIn5 = Mate in 5 or more
anastasiaMate = Anastasia's mate
arabianMate = Arabian mate
backRankMate = Back rank mate
balestraMate = Balestra mate
blindSwineMate = Blind swine mate
bodenMate = Boden's mate
cornerMate = Corner mate
doubleBishopMate = Double bishop mate
dovetailMate = Dovetail mate
hookMate = Hook mate
killBoxMate = Kill box mate
pillsburysMate = Pillsbury's mate
morphysMate = Morphy's mate
operaMate = Opera mate
triangleMate = Triangle mate
vukovicMate = Vuković mate
smotheredMate = Smothered mate
castling = Castling
enPassant = En passant
promotion = Promotion
underPromotion = Underpromotion
equality = Equality
advantage = Advantage
crushing = Crushing
oneMove = One-move puzzle
short = Short puzzle
long = Long puzzle
veryLong = Very long puzzle
master = Master games
masterVsMaster = Master vs master games
superGM = Super GM games

## Opening families

any_opening = Any opening
Sicilian_Defense = Sicilian Defense
French_Defense = French Defense
Queens_Pawn_Game = Queen's Pawn Game
Italian_Game = Italian Game
Caro-Kann_Defense = Caro-Kann Defense
Scandinavian_Defense = Scandinavian Defense
Queens_Gambit_Declined = Queen's Gambit Declined
English_Opening = English Opening
Ruy_Lopez = Ruy Lopez
Indian_Defense = Indian Defense
Scotch_Game = Scotch Game
Russian_Game = Russian Game
Philidor_Defense = Philidor Defense
Modern_Defense = Modern Defense
Four_Knights_Game = Four Knights Game
Kings_Gambit_Accepted = King's Gambit Accepted
Zukertort_Opening = Zukertort Opening
Bishops_Opening = Bishop's Opening
Slav_Defense = Slav Defense
Pirc_Defense = Pirc Defense
Kings_Pawn_Game = King's Pawn Game
Vienna_Game = Vienna Game
Queens_Gambit_Accepted = Queen's Gambit Accepted
Kings_Indian_Defense = King's Indian Defense
Benoni_Defense = Benoni Defense
Nimzowitsch_Defense = Nimzowitsch Defense
Alekhine_Defense = Alekhine Defense
Nimzo-Larsen_Attack = Nimzo-Larsen Attack
Horwitz_Defense = Horwitz Defense
Kings_Gambit_Declined = King's Gambit Declined
Owen_Defense = Owen Defense
Bird_Opening = Bird Opening
Dutch_Defense = Dutch Defense
Nimzo-Indian_Defense = Nimzo-Indian Defense
Vant_Kruijs_Opening = Van 't Kruijs Opening
Semi-Slav_Defense = Semi-Slav Defense
Center_Game = Center Game
Hungarian_Opening = Hungarian Opening
Three_Knights_Opening = Three Knights Opening
Ponziani_Opening = Ponziani Opening
Englund_Gambit = Englund Gambit
Grunfeld_Defense = Grünfeld Defense
Blackmar-Diemer_Gambit = Bl