#!/usr/bin/env bash
# Builds vexal and runs it on the sample board in examples/. The bulletins are
# written into build/sample/; the run log goes beside the executable.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vexal >/dev/null

# The sample configuration names its files relative to the current directory.
sample="$root/build/sample"
mkdir -p "$sample"
cp examples/sample.cfg examples/users.dat "$sample/"
cd "$sample"
status=0
"$root/build/generator/vexal" sample.cfg || status=$?

echo "vexal exited with $status."
echo "Bulletins:"
echo "  APEX  $sample/apex.ans"
echo "  DREGS $sample/dregs.ans"
echo "  TALLY $sample/tally.ans"
echo "Run log: $root/build/generator/vexal.log"
echo "View one on a UTF-8 terminal: iconv -f CP437 -t UTF-8 $sample/apex.ans | less -R"
exit "$status"
