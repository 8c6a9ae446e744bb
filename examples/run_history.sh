#!/usr/bin/env bash
# The WEEK and MONTH bulletins, and the three FIVES bulletins, on the sample
# board with a few weeks of history: builds vexal as run_sample.sh does, makes
# the board in build-sample/history/ with 40 days of made-up daily snapshots
# (make_history.py), and runs vexal there once. With --pictures it also
# renders WEEK, MONTH, WEEK FIVES and MONTH FIVES into build-sample/pictures/
# (week.png, month.png, weekfives.png, monthfives.png); with --update-docs
# into docs/, the README's. It
# installs what it misses (python3, and ansilove for the pictures) as
# run_sample.sh does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/need-packages.sh"
case "${1:-}" in
  "") pictures="" ;;
  --pictures) pictures="$root/build-sample/pictures" ;;
  --update-docs) pictures="$root/docs" ;;
  *)
    echo "usage: $0 [--pictures | --update-docs]" >&2
    exit 2
    ;;
esac
need_packages "the sample board's history" python3
if [ -n "$pictures" ]; then
  need_packages "the pictures" ansilove
fi
bash "$root/examples/run_sample.sh" >/dev/null
history="$(python3 "$root/examples/make_history.py" "$root/build-sample/history")"
cd "$history"
status=0
"$root/build-sample/generator/vexal" history.cfg || status=$?
echo "vexal exited with $status."
echo "Bulletins: $history/week.ans $history/month.ans $history/weekfives.ans $history/monthfives.ans"
echo "  (and apex.ans, dregs.ans, tally.ans, fives.ans)"
echo "Snapshots: $history/snapshots/ (the run wrote today's and removed the oldest)"
echo "Run log: $history/vexal.log"
if [ -n "$pictures" ]; then
  bash "$root/examples/render_bulletins.sh" "$pictures" "$history/week.ans" "$history/month.ans" \
    "$history/weekfives.ans" "$history/monthfives.ans"
fi
exit "$status"
