#!/usr/bin/env bash
# Installs what building vexal needs (no test framework), builds vexal and
# vexalcfg in build-sample/ without the tests and runs vexal on the sample board
# in examples/. The bulletins and the run log (vexal.log, beside the
# configuration) are written into build-sample/sample/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/need-packages.sh
need_packages "building vexal" cmake ninja-build g++
build="$root/build-sample"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXAL_TESTS=OFF >/dev/null
cmake --build "$build" --target vexal vexalcfg >/dev/null

# The sample configuration names its files relative to the current directory.
sample="$build/sample"
mkdir -p "$sample"
cp examples/sample.cfg examples/users.dat "$sample/"
cd "$sample"
status=0
"$build/generator/vexal" sample.cfg || status=$?

echo "vexal exited with $status."
echo "Bulletins:"
echo "  APEX  $sample/apex.ans"
echo "  DREGS $sample/dregs.ans"
echo "  TALLY $sample/tally.ans"
echo "Run log: $sample/vexal.log"
echo "Programs: $build/generator/vexal $build/editor/vexalcfg"
echo "View one on a UTF-8 terminal: iconv -f CP437 -t UTF-8 $sample/apex.ans | less -R"
exit "$status"
