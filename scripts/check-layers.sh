#!/usr/bin/env bash
# The layer check (CODING.md, "Layers"): a file of the program includes only its own layer and
# the layers below it, and the platform and the model include no Qt. From the bottom up:
#   platform/ < model/figures.h < model/image/ < model/ < jobs/ < the command line < toolkit/
#   < windows/ < app/
# The command line (app/command_line.*, app/write_commands.*) runs without a display: it stands on
# the jobs, below every widget.
# The toolkit holds no process, thread or plan reading: no file of it includes <thread>, <future>,
# <QThread>, <QProcess> or model/plan_reader.h.
# tests/, bench/ and fuzz/ may include anything. Usage: scripts/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of a path from the source root, as a number; "" for no layer of the program.
layer() {
  case "$1" in
    platform/*) echo 0 ;;
    model/figures.*) echo 1 ;;
    model/image/*) echo 2 ;;
    model/*) echo 3 ;;
    jobs/*) echo 4 ;;
    app/command_line.* | app/write_commands.*) echo 5 ;;
    toolkit/*) echo 6 ;;
    windows/*) echo 7 ;;
    app/*) echo 8 ;;
    *) echo "" ;;
  esac
}

problems=0
while IFS= read -r file; do
  own="$(layer "$file")"
  while IFS=: read -r line text; do
    if [[ "$text" =~ ^#include\ \"([^\"]+)\" ]]; then
      included="${BASH_REMATCH[1]}"
      theirs="$(layer "$included")"
      [[ "$included" == */* ]] || theirs="$own" # beside the file (its own .moc)
      if [ -z "$theirs" ] || [ "$theirs" -gt "$own" ]; then
        echo "$file:$line: includes \"$included\", which is not below its layer"
        problems=$((problems + 1))
      fi
    fi
    if [[ "$file" == toolkit/* ]] &&
       [[ "$text" =~ ^#include\ [\<\"](thread|future|(QtCore/)?QThread|(QtCore/)?QProcess|model/plan_reader\.h)[\>\"] ]]; then
      echo "$file:$line: includes ${BASH_REMATCH[0]#\#include }: the toolkit holds no process, thread or plan reading"
      problems=$((problems + 1))
    elif [ "$own" -le 3 ] && [[ "$text" =~ ^#include\ \<(Q|qt)[^\>]*\> ]]; then
      echo "$file:$line: includes ${BASH_REMATCH[0]#\#include }: no Qt in the platform or the model"
      problems=$((problems + 1))
    fi
  done < <(grep -n '^#include' "$file" || true)
done < <(git ls-files --cached --others --exclude-standard -- platform model jobs toolkit windows app |
         grep -E '\.(h|cpp)$')

if [ "$problems" -gt 0 ]; then
  echo "layer check: $problems include(s) against the layers"
  exit 1
fi
echo "layer check passed"
