#pragma once
// The task runtime: worker threads for asynchronous commands and a blocking pool for file and
// PDF work. First cut: an empty runtime so that the application handle can be built; the command
// channel brings the real one (keep it default-constructible: the start-up code builds it so).

namespace velmarquin {

class GorevCalistirici {
 public:
  GorevCalistirici() = default;
  GorevCalistirici(const GorevCalistirici&) = delete;
  GorevCalistirici& operator=(const GorevCalistirici&) = delete;
};

}  // namespace velmarquin
