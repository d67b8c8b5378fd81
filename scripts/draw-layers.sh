#!/usr/bin/env bash
# Draws the libraries and programs, each under the libraries its files
# include, from a configured build folder:
#   draw-layers.sh [--build FOLDER]          as text, lowest layer first
#   draw-layers.sh [--build FOLDER] --dot    as Graphviz dot (dot -Tsvg makes the picture)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build
form=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --dot) form=(--dot); shift ;;
    *) echo "draw-layers.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
map="$build/layers.tsv"
if [ ! -f "$map" ]; then
  echo "draw-layers.sh: $map is missing; configure first (cmake -S . -B $build)" >&2
  exit 1
fi
exec python3 "$here/layers.py" draw "$map" "${form[@]}"
