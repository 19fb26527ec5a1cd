/*
 * Merges lambdas into one std::visit visitor; the guide deduces their types.
 */
#pragma once
template <class... Ts>
struct overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;
