#pragma once
// Serialises the store's writes to one job's files: an append checks the partial file's length and
// appends in one step, so two pieces of the same id can never both pass the position test, and a
// finish, cancel, copy or delete never runs in the middle of an append. Different ids never wait
// for each other. Locks live only while someone holds or waits for them. The export sessions use
// the same lock for the fixed-name temp file beside a save target.

#include <string>

namespace velmarquin {

class KimlikKilidi {
 public:
  // `anahtar` names the files guarded (the partial file's path), not just the id, so two store
  // folders never share a lock.
  explicit KimlikKilidi(std::string anahtar);
  ~KimlikKilidi();
  KimlikKilidi(const KimlikKilidi&) = delete;
  KimlikKilidi& operator=(const KimlikKilidi&) = delete;

  struct Kayit;

 private:
  std::string anahtar_;
  Kayit* kayit_;
};

}  // namespace velmarquin
