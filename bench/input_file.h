#pragma once
// The whole of a file a bench command reads, or nothing after saying on standard error that it can't.
#include <optional>
#include <string>

namespace bench {

std::optional<std::string> read_input_file(const std::string& path);

}  // namespace bench
