/*
 * Turns the sums of one reading of the user file into the text of the TALLY bulletin. Add is
 * called once per record and only accumulates; after the last record, WriteTally has ComputeTally
 * derive the averages, ratios and score, then prints them part by part. Plain totals are printed
 * straight from the sums. The divisor of the averages is the record count less the rejected ones,
 * so both counters must come from the same reading as the sums.
 */
#include "generator/lists/tally.h"

#include <cmath>

#include "common/version.h"
#include "generator/lists/bulletin_rule.h"
#include "generator/lists/credit.h"

namespace vexal {
namespace {

constexpr char kTitle[] = "\x1b[1;37m                    TALLY v%s %s                     \n";
// The record count is a float and so takes %.0f, while the rejected count is an integer and takes
// %d. The closing escape leaves a plain colour in force until the first total sets its own.
constexpr char kTotals[] =
    "\n   \x1b[1;36mTotal users: \x1b[1;32m%.0f    \x1b[1;36mUsers rejected: \x1b[1;32m%d    "
    "\x1b[1;36mLast updated:\x1b[1;32m %d.%d.%d, %02d.%02d\n\x1b[0;37m";

// The leading newline leaves an empty line above the part. Two of the blanks come after the
// colour, which takes up no column, so the label still lines up with those below.
constexpr char kTotalMsgs[] = "\n                %s  Total messages left               : %s%.0f\n";
constexpr char kTotalMbUp[] = "                  %sTotal MB uploaded                 : %s%.2f\n";
constexpr char kTotalMbDown[] = "                  %sTotal MB downloaded               : %s%.2f\n";
constexpr char kTotalCalls[] = "                  %sTotal calls                       : %s%.0f\n";
constexpr char kTotalFilesUp[] = "                  %sTotal files uploaded              : %s%.0f\n";
constexpr char kTotalFilesDown[] =
    "                  %sTotal files downloaded            : %s%.0f\n";

constexpr char kAvgMsgs[] = "\n                  %sAverage messages left per user    : %s%.2f\n";
constexpr char kAvgKbUp[] = "                  %sAverage KB uploaded per user      : %s%.2f\n";
constexpr char kAvgKbDown[] = "                  %sAverage KB downloaded per user    : %s%.2f\n";
constexpr char kAvgCalls[] = "                  %sAverage calls per user            : %s%.2f\n";
constexpr char kAvgFilesUp[] = "                  %sAverage files uploaded per user   : %s%.2f\n";
constexpr char kAvgFilesDown[] = "                  %sAverage files downloaded per user : %s%.2f\n";
constexpr char kFilesRatio[] = "                  %sAverage up/down ratio (files)     : %s1:%.2f\n";
constexpr char kBytesRatio[] = "                  %sAverage ratio (bytes)             : %s1:%.2f\n";
constexpr char kAvgTimeInBank[] =
    "                  %sAverage amount of time in bank    : %s%.2f\n\n";
constexpr char kResumes[] = "                  %sNumber of resumes written         : %s%d\n\n";
constexpr char kKudos[] =
    "   %sThis BBBS has Kudos of %s%lu %spoints. This rank may be used to compare\n   "
    "different bulletin board systems in the fields of activity and popularity.%s\n\n";

constexpr char kHeaderWritten[] = "TALLY header written\n";
constexpr char kFirstPartWritten[] = "TALLY first part written\n";
constexpr char kSecondPartWritten[] = "TALLY second part written\n";

// Exactly 1/1024, a power of two, so scaling a sum adds no rounding: 2048 KB gives 2.00 MB.
constexpr double kKbToMb = 0.0009765625;
// The largest value the 32-bit score can hold.
constexpr double kMaxKudos = 4294967295.0;

/// The TALLY has no columns of its own, so it borrows the lists' column
/// colours for its parts; the record's colour menu offers no slots for it.
struct TallyColors {
  const char* rule;            // the rules around the title
  const char* totals_label;    // "Total ..." labels: the Points column's colour
  const char* totals_value;    // their figures: the Rank column's
  const char* averages_label;  // "Average ..." labels: the KBup column's
  const char* averages_value;  // their figures: the KBDown column's
  const char* resumes_label;   // "Number of resumes": the Calls column's
  const char* resumes_value;   // its figure: the Msg column's
  const char* kudos_text;      // the Kudos sentence: the Points column's
  const char* kudos_value;     // the score: the Calls column's
  const char* end;             // what stays in force after the bulletin
};

// The result only points into the strings of `c`, which must outlive it and stay unchanged while
// it is in use.
TallyColors TallyColorsOf(const BulletinColors& c) {
  return {.rule = c.rule.c_str(),
          .totals_label = c.points.c_str(),
          .totals_value = c.rank.c_str(),
          .averages_label = c.kb_up.c_str(),
          .averages_value = c.kb_down.c_str(),
          .resumes_label = c.calls.c_str(),
          .resumes_value = c.msgs.c_str(),
          .kudos_text = c.points.c_str(),
          .kudos_value = c.calls.c_str(),
          .end = c.end.c_str()};
}

/// `a` ÷ `b`, or 0 where `b` is zero.
double Quotient(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

}  // namespace

void TallySums::Add(const Userrec& user, bool excluded) {
  // The record count is a single-precision sum too: from 2^24 on, adding one
  // leaves it as it is.
  records += 1.0f;
  // Leaving here keeps excluded users out of the sums, which matches the divisor in ComputeTally.
  if (excluded) {
    ++rejected;
    return;
  }
  if (user.resume != 0) ++resumes;
  // An integer sum, so small amounts are not rounded away as they can be in the float sums below.
  timeinbank += user.timeinbank;
  // Each figure is rounded to single precision before it is added: 16777217 goes in as 16777216.
  msgs += static_cast<float>(user.figures.msgsleft);
  kbup += static_cast<float>(user.figures.kbup);
  kbdown += static_cast<float>(user.figures.kbdown);
  calls += static_cast<float>(user.figures.calls);
  filesup += static_cast<float>(user.figures.filesup);
  filesdown += static_cast<float>(user.figures.filesdown);
}

// For example, 5 records with 1 rejected give a divisor of 4 and a reciprocal of 0.25, so 10
// messages average 2.5.
TallyFigures ComputeTally(const TallySums& s) {
  TallyFigures f;
  const double counted = static_cast<double>(s.records) - static_cast<double>(s.rejected);
  // With no records, or with all of them rejected, the reciprocal is 0 and every average becomes 0
  // instead of a division by zero. It is rounded to single precision, which can show in the last
  // digits of the averages.
  const float reciprocal = counted == 0.0 ? 0.0f : static_cast<float>(1.0 / counted);
  auto average = [reciprocal](float sum) {
    return static_cast<float>(static_cast<double>(sum) * static_cast<double>(reciprocal));
  };
  f.mb_up = static_cast<double>(s.kbup) * kKbToMb;
  f.mb_down = static_cast<double>(s.kbdown) * kKbToMb;
  f.avg_msgs = average(s.msgs);
  f.avg_kbup = average(s.kbup);
  f.avg_kbdown = average(s.kbdown);
  f.avg_calls = average(s.calls);
  f.avg_filesup = average(s.filesup);
  f.avg_filesdown = average(s.filesdown);
  // Downloads per upload, printed after "1:": averages of 6 files down and 2 up give 1:3.00.
  f.files_ratio = Quotient(f.avg_filesdown, f.avg_filesup);
  f.bytes_ratio = Quotient(f.avg_kbdown, f.avg_kbup);
  // Not passed through `average`, so this one stays in double precision.
  f.avg_timeinbank = static_cast<double>(s.timeinbank) * static_cast<double>(reciprocal);

  // The score uses uploads over downloads, the inverse of the printed ratios, and takes them from
  // the sums. For example, 200 files up and 100 down add 100, 300 KB up and 600 down add 25, an
  // average of 2.5 messages adds 12500, 8 calls add 40 and 3 resumes add 150, 12815 in all.
  double score = 50.0 * Quotient(s.filesup, s.filesdown);
  score = score + 50.0 * Quotient(s.kbup, s.kbdown);
  score = score + 5000.0 * static_cast<double>(f.avg_msgs);
  score = score + 5.0 * static_cast<double>(f.avg_calls);
  score = score + 50.0 * static_cast<double>(s.resumes);
  score = std::trunc(score);
  // The limit is tested before the conversion, which is undefined for a value outside the target's
  // range. A score of 0 or less leaves the default of 0.
  if (score >= kMaxKudos) {
    f.kudos = 4294967295u;
  } else if (score > 0.0) {
    f.kudos = static_cast<std::uint32_t>(score);
  }
  return f;
}

// The log lines follow the parts they name, so the log shows how far the writing came. The last of
// them precedes the resumes and Kudos lines, which have none of their own.
void WriteTally(TextOut& out, TextOut& log, const TallySums& s, const BulletinColors& colors,
                const ClockReading& when) {
  const TallyFigures f = ComputeTally(s);
  const TallyColors c = TallyColorsOf(colors);
  WriteRuleLine(out, c.rule, kTallyRuleWidth);
  out.Printf(kTitle, kVersion, kCredit);
  WriteRuleLine(out, c.rule, kTallyRuleWidth);
  out.Printf(kTotals, static_cast<double>(s.records), static_cast<std::int32_t>(s.rejected),
             when.day, when.month, when.year, when.hour, when.minute);
  log.Write(kHeaderWritten);

  const char* label = c.totals_label;
  const char* value = c.totals_value;
  out.Printf(kTotalMsgs, label, value, static_cast<double>(s.msgs));
  out.Printf(kTotalMbUp, label, value, f.mb_up);
  out.Printf(kTotalMbDown, label, value, f.mb_down);
  out.Printf(kTotalCalls, label, value, static_cast<double>(s.calls));
  out.Printf(kTotalFilesUp, label, value, static_cast<double>(s.filesup));
  out.Printf(kTotalFilesDown, label, value, static_cast<double>(s.filesdown));
  log.Write(kFirstPartWritten);

  label = c.averages_label;
  value = c.averages_value;
  out.Printf(kAvgMsgs, label, value, static_cast<double>(f.avg_msgs));
  out.Printf(kAvgKbUp, label, value, static_cast<double>(f.avg_kbup));
  out.Printf(kAvgKbDown, label, value, static_cast<double>(f.avg_kbdown));
  out.Printf(kAvgCalls, label, value, static_cast<double>(f.avg_calls));
  out.Printf(kAvgFilesUp, label, value, static_cast<double>(f.avg_filesup));
  out.Printf(kAvgFilesDown, label, value, static_cast<double>(f.avg_filesdown));
  out.Printf(kFilesRatio, label, value, f.files_ratio);
  out.Printf(kBytesRatio, label, value, f.bytes_ratio);
  out.Printf(kAvgTimeInBank, label, value, f.avg_timeinbank);
  log.Write(kSecondPartWritten);

  out.Printf(kResumes, c.resumes_label, c.resumes_value, static_cast<std::int32_t>(s.resumes));
  // The text colour is passed twice because the score's own colour would otherwise run on through
  // the rest of the sentence. The cast matches %lu, whose argument may be wider than 32 bits.
  out.Printf(kKudos, c.kudos_text, c.kudos_value, static_cast<unsigned long>(f.kudos), c.kudos_text,
             c.end);
}

}  // namespace vexal
