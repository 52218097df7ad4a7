/*
 * Cuts route patterns into segments when they are added and compares them, position by position,
 * with request segments that split_path has already cut and decoded. A decoded "/" therefore
 * cannot change the segment count. match returns a pointer into routes_, so a RouteMatch holds
 * only until the next add, which may move the vector.
 */
#include "router.h"

#include "encoding.h"

namespace {

std::vector<std::string> split_pattern(const std::string &pattern) {
  std::vector<std::string> segments;
  size_t start = 1;
  // The bound is <=, so "/a/" gives "a" and "", and "/" gives one empty segment. split_path cuts
  // the same way, and the two must stay in step.
  while (start <= pattern.size()) {
    auto slash = pattern.find('/', start);
    if (slash == std::string::npos) slash = pattern.size();
    segments.push_back(pattern.substr(start, slash - start));
    start = slash + 1;
  }
  return segments;
}

bool is_parameter(const std::string &segment) {
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

}  // namespace

void Router::add(const std::string &method, const std::string &pattern, BodyKind body,
                 Handler handler) {
  routes_.push_back({method, split_pattern(pattern), body, std::move(handler)});
}

std::optional<RouteMatch> Router::match(const std::string &method,
                                        const std::vector<std::string> &segments) const {
  const std::string &wanted = method == "HEAD" ? std::string("GET") : method;
  const Route *best = nullptr;
  std::vector<bool> best_literals;
  for (const auto &route : routes_) {
    if (route.method != wanted || route.segments.size() != segments.size()) continue;
    // True marks a literal. Vectors compare lexicographically, so for /a/my/x the route /a/my/{k}
    // (1,1,0) beats /a/{id}/x (1,0,1). On equal flags the route added first stays.
    std::vector<bool> literals;
    bool matches = true;
    for (size_t i = 0; i < segments.size() && matches; ++i) {
      bool parameter = is_parameter(route.segments[i]);
      matches = parameter ? !segments[i].empty() : route.segments[i] == segments[i];
      literals.push_back(!parameter);
    }
    // Prefer the route whose first differing segment is a literal.
    if (matches && (!best || literals > best_literals)) {
      best = &route;
      best_literals = std::move(literals);
    }
  }
  if (!best) return std::nullopt;
  RouteMatch result{best, {}};
  for (size_t i = 0; i < segments.size(); ++i)
    if (is_parameter(best->segments[i]))
      result.params[best->segments[i].substr(1, best->segments[i].size() - 2)] = segments[i];
  return result;
}

std::optional<std::vector<std::string>> split_path(std::string_view raw_path) {
  if (raw_path.empty() || raw_path.front() != '/') return std::nullopt;
  std::vector<std::string> segments;
  size_t start = 1;
  while (start <= raw_path.size()) {
    auto slash = raw_path.find('/', start);
    if (slash == std::string_view::npos) slash = raw_path.size();
    auto decoded = percent_decode(raw_path.substr(start, slash - start), false);
    if (!decoded) return std::nullopt;
    segments.push_back(std::move(*decoded));
    start = slash + 1;
  }
  return segments;
}
