// The setting prompts behind main-menu keys A to K, O to R and T to V: the
// number of users listed, the six point weights, the four file paths of the
// record, the paths of the WEEK and MONTH bulletins and of the snapshot folder
// in the period block, the folder of the web pages in the web block, and the
// paths of the FIVES, WEEK FIVES and MONTH FIVES bulletins in the FIVES block.
// Each asks on a cleared screen, reads one line and stores it only when it
// passes the prompt's check; a refused answer repeats the same prompt.
#pragma once

#include <optional>
#include <string_view>

#include "editor/session.h"

namespace vexal {

/// The main-menu keys of the prompts, in the order of the prompts' indexes.
inline constexpr std::string_view kPromptKeys = "ABCDEFGHIJKOPQRTUV";

/// The index of the prompt behind main-menu key `key` (A to K, O to R or T
/// to V, either case), or nullopt for any other key.
std::optional<std::size_t> PromptForKey(const Key& key);

/// Runs prompt `index` (of kPromptKeys) until it stores a valid answer.
Flow RunPrompt(Session& session, std::size_t index);

/// Runs the setting prompts of the walk-through in their order: A, B, C, D, G,
/// E, F, H, I, J, K.
Flow RunSettingPass(Session& session);

}  // namespace vexal
