#include "logic/logic_messages.h"

namespace sorvane::logic_messages {

std::string no_such_column(std::string_view label) { return "列が存在しません: " + std::string(label); }

std::string unknown_filter_mode(std::string_view mode) { return "不正なモードです: " + std::string(mode); }

}  // namespace sorvane::logic_messages
