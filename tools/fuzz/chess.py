"""A small legal-move generator for the fuzzer: positions from FEN, the legal
moves in coordinate notation ("e2e4", "e7e8q") and moves played on a copy.
Squares are numbered 0..63 from a1 along the ranks."""

START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

KNIGHT = [(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)]
KING = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]
ROOK = [(1, 0), (0, 1), (-1, 0), (0, -1)]
BISHOP = [(1, 1), (-1, 1), (-1, -1), (1, -1)]


def name(sq):
    return "abcdefgh"[sq % 8] + "12345678"[sq // 8]


def square(text):
    return (ord(text[0]) - ord("a")) + 8 * (ord(text[1]) - ord("1"))


def white(piece):
    return piece.isupper()


class Position:
    def __init__(self, board, side, castling, ep):
        self.board = board  # 64 characters, "." for empty
        self.side = side  # "w" or "b"
        self.castling = castling  # a subset of "KQkq"
        self.ep = ep  # en passant target square or None

    def copy(self):
        return Position(list(self.board), self.side, self.castling, self.ep)

    def fen(self):
        rows = []
        for rank in range(7, -1, -1):
            row, empty = "", 0
            for f in range(8):
                p = self.board[8 * rank + f]
                if p == ".":
                    empty += 1
                    continue
                if empty:
                    row += str(empty)
                    empty = 0
                row += p
            rows.append(row + (str(empty) if empty else ""))
        ep = name(self.ep) if self.ep is not None else "-"
        return "%s %s %s %s 0 1" % ("/".join(rows), self.side, self.castling or "-", ep)


def parse_fen(text):
    """A Position, or None when text is no sound FEN (one king a side, no
    pawn on the last ranks, the side not to move not in check)."""
    fields = text.split()
    if len(fields) < 4:
        return None
    rows = fields[0].split("/")
    if len(rows) != 8:
        return None
    board = []
    for row in reversed(rows):
        cells = []
        for c in row:
            if c.isdigit() and c != "0" and c != "9":
                cells += ["."] * int(c)
            elif c in "PNBRQKpnbrqk":
                cells.append(c)
            else:
                return None
        if len(cells) != 8:
            return None
        board += cells
    if fields[1] not in ("w", "b") or board.count("K") != 1 or board.count("k") != 1:
        return None
    if any(board[s] in "Pp" for s in list(range(8)) + list(range(56, 64))):
        return None
    castling = "" if fields[2] == "-" else fields[2]
    if any(c not in "KQkq" for c in castling):
        return None
    keep = ""
    for right, king, rook in (("K", 4, 7), ("Q", 4, 0), ("k", 60, 63), ("q", 60, 56)):
        want = "K" if right.isupper() else "k"
        if right in castling and board[king] == want and board[rook] == ("R" if right.isupper() else "r"):
            keep += right
    ep = None
    if fields[3] != "-":
        if len(fields[3]) != 2 or fields[3][0] not in "abcdefgh" or fields[3][1] not in "36":
            return None
        ep = square(fields[3])
    p = Position(board, fields[1], keep, ep)
    if p.attacked(p.king("b" if p.side == "w" else "w"), p.side):
        return None
    return p


def on_board(f, r):
    return 0 <= f < 8 and 0 <= r < 8


def _mine(p, piece):
    return piece != "." and white(piece) == (p.side == "w")


def _theirs(p, piece):
    return piece != "." and white(piece) != (p.side == "w")


def _king(self, side):
    k = "K" if side == "w" else "k"
    return self.board.index(k)


def _attacked(self, sq, by):
    """Whether side by attacks sq."""
    b = self.board
    f, r = sq % 8, sq // 8
    up = 1 if by == "w" else -1
    pawn, knight, king = ("P", "N", "K") if by == "w" else ("p", "n", "k")
    rq, bq = ("RQ", "BQ") if by == "w" else ("rq", "bq")
    for df in (-1, 1):
        if on_board(f + df, r - up) and b[8 * (r - up) + f + df] == pawn:
            return True
    for df, dr in KNIGHT:
        if on_board(f + df, r + dr) and b[8 * (r + dr) + f + df] == knight:
            return True
    for df, dr in KING:
        if on_board(f + df, r + dr) and b[8 * (r + dr) + f + df] == king:
            return True
    for dirs, sliders in ((ROOK, rq), (BISHOP, bq)):
        for df, dr in dirs:
            nf, nr = f + df, r + dr
            while on_board(nf, nr):
                piece = b[8 * nr + nf]
                if piece != ".":
                    if piece in sliders:
                        return True
                    break
                nf, nr = nf + df, nr + dr
    return False


Position.king = _king
Position.attacked = _attacked


def _pseudo(p):
    b = p.board
    out = []
    up = 8 if p.side == "w" else -8
    start_rank, last_rank = (1, 7) if p.side == "w" else (6, 0)
    for sq in range(64):
        piece = b[sq]
        if not _mine(p, piece):
            continue
        f, r = sq % 8, sq // 8
        kind = piece.upper()
        if kind == "P":
            def add(to):
                if to // 8 == last_rank:
                    out.extend((sq, to, x) for x in "qrbn")
                else:
                    out.append((sq, to, ""))
            if b[sq + up] == ".":
                add(sq + up)
                if r == start_rank and b[sq + 2 * up] == ".":
                    out.append((sq, sq + 2 * up, ""))
            for df in (-1, 1):
                if not on_board(f + df, r + up // 8):
                    continue
                to = sq + up + df
                if _theirs(p, b[to]) or to == p.ep:
                    add(to)
            continue
        steps = {"N": KNIGHT, "K": KING, "R": ROOK, "B": BISHOP, "Q": ROOK + BISHOP}[kind]
        slide = kind in "RBQ"
        for df, dr in steps:
            nf, nr = f + df, r + dr
            while on_board(nf, nr):
                to = 8 * nr + nf
                if _mine(p, b[to]):
                    break
                out.append((sq, to, ""))
                if b[to] != "." or not slide:
                    break
                nf, nr = nf + df, nr + dr
    # Castling: king and rook at home, squares between empty, king's path safe.
    them = "b" if p.side == "w" else "w"
    home = 4 if p.side == "w" else 60
    for right, rook, between, path in (("K", 7, (5, 6), (4, 5, 6)), ("Q", 0, (1, 2, 3), (4, 3, 2))):
        r = right if p.side == "w" else right.lower()
        off = 0 if p.side == "w" else 56
        if r not in p.castling:
            continue
        if any(b[off + s] != "." for s in between):
            continue
        if any(p.attacked(off + s, them) for s in path):
            continue
        out.append((home, off + path[2], ""))
    return out


def play(p, move):
    """The position after move (a (from, to, promotion) triple), unchecked."""
    frm, to, promo = move
    q = p.copy()
    b = q.board
    piece = b[frm]
    if piece in "Pp" and to == p.ep and b[to] == ".":
        b[to - 8 if p.side == "w" else to + 8] = "."
    b[to] = piece
    b[frm] = "."
    if promo:
        b[to] = promo.upper() if p.side == "w" else promo
    if piece in "Kk" and abs(to - frm) == 2:
        rook_from, rook_to = (frm + 3, frm + 1) if to > frm else (frm - 4, frm - 1)
        b[rook_to] = b[rook_from]
        b[rook_from] = "."
    q.ep = (frm + to) // 2 if piece in "Pp" and abs(to - frm) == 16 else None
    lost = {4: "KQ", 60: "kq", 0: "Q", 7: "K", 56: "q", 63: "k"}
    q.castling = "".join(c for c in p.castling if c not in lost.get(frm, "") + lost.get(to, ""))
    q.side = "b" if p.side == "w" else "w"
    return q


def legal_moves(p):
    moves = []
    for m in _pseudo(p):
        q = play(p, m)
        if not q.attacked(q.king(p.side), q.side):
            moves.append(m)
    return moves


def text(move):
    return name(move[0]) + name(move[1]) + move[2]


def find(p, move_text, bare_promotion="q"):
    """The legal move named by move_text ("e7e8" promotes to
    bare_promotion), or None."""
    if len(move_text) not in (4, 5):
        return None
    for m in legal_moves(p):
        t = text(m)
        if t == move_text or (len(move_text) == 4 and m[2] == bare_promotion and t[:4] == move_text):
            return m
    return None


def in_check(p):
    return p.attacked(p.king(p.side), "b" if p.side == "w" else "w")
