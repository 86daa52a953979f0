"""Writes large, deterministic LDF and NCF texts for the benchmarks.

    python bench/generate.py [--sizes 1,10,100] [--formats ldf,ncf]

A file of S MB holds as many generated nodes as make it about S * 10^6 bytes. Files
are cached in bench/data/ under a name that holds the seed and a digest of the
generator's own source, so a changed generator never reuses a stale file.
"""

import argparse
import hashlib
from pathlib import Path
from typing import Callable, Iterator

from ldf_text import ldf_text
from ncf_text import ncf_text

SEED = 20240607
BENCH_DIR = Path(__file__).resolve().parent
DATA_DIR = BENCH_DIR / "data"
GENERATORS: dict[str, Callable[[int, int], Iterator[str]]] = {"ldf": ldf_text, "ncf": ncf_text}
SOURCES = ["generate.py", "ldf_text.py", "ncf_text.py", "vocabulary.py"]
CALIBRATION_NODES = 200


def source_digest() -> str:
    digest = hashlib.sha256()
    for name in SOURCES:
        digest.update((BENCH_DIR / name).read_bytes())
    return digest.hexdigest()[:10]


def text_size(fmt: str, node_count: int) -> int:
    return sum(len(piece.encode()) for piece in GENERATORS[fmt](node_count, SEED))


def node_count_for(fmt: str, size_bytes: int) -> int:
    """Text grows about linearly with the node count (names get longer as the node
    numbers get more digits): scale from a small file, then correct once."""
    fixed = text_size(fmt, 0)
    count = CALIBRATION_NODES
    for _ in range(2):
        per_node = (text_size(fmt, count) - fixed) / count
        count = max(1, round((size_bytes - fixed) / per_node))
    return count


def data_file(fmt: str, size_mb: int) -> Path:
    """The cached file of `size_mb` MB, generated first when it is not there yet."""
    digest = source_digest()
    path = DATA_DIR / f"{fmt}-{size_mb}mb-seed{SEED}-{digest}.{fmt}"
    if not path.exists():
        DATA_DIR.mkdir(exist_ok=True)
        for stale in DATA_DIR.glob(f"{fmt}-{size_mb}mb-*"):
            stale.unlink()  # made by an earlier version of the generator
        partial = path.with_suffix(".partial")
        with open(partial, "w", encoding="utf-8", newline="") as out:
            for piece in GENERATORS[fmt](node_count_for(fmt, size_mb * 10**6), SEED):
                out.write(piece)
        partial.rename(path)
    return path


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="1,10,100", help="sizes in MB, comma-separated")
    parser.add_argument("--formats", default="ldf,ncf", help="ldf, ncf or both")
    args = parser.parse_args()
    for fmt in args.formats.split(","):
        for size in args.sizes.split(","):
            path = data_file(fmt, int(size))
            print(f"{path.relative_to(BENCH_DIR.parent)}  {path.stat().st_size:,} bytes")


if __name__ == "__main__":
    main()
