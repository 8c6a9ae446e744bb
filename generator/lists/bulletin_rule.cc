/*
 * Builds a rule of the requested width on each call and prints it after its colour.
 */
#include "generator/lists/bulletin_rule.h"

namespace vexal {
namespace {

constexpr char kRuleByte = '\xc4';
constexpr char kRuleLine[] = "%s%s\n";  // colour, rule

}  // namespace

std::string RuleOf(std::size_t width) { return std::string(width, kRuleByte); }

void WriteRuleLine(TextOut& out, const char* color, std::size_t width) {
  // The temporary string lives until Printf returns.
  out.Printf(kRuleLine, color, RuleOf(width).c_str());
}

}  // namespace vexal
