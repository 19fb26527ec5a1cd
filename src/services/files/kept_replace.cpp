/*
 * Decides from a fresh read whether the current file must be kept before it is replaced. An
 * unreadable file, or readable bytes in which the refusal names a problem, is first kept aside by
 * keep_unreadable_file. A missing or accepted file is replaced at once.
 */
#include "services/files/kept_replace.h"

#include "services/files/atomic_file.h"
#include "services/files/kept_copy.h"
#include "services/files/whole_file.h"

KeptFileWrite replace_keeping_unreadable(const std::filesystem::path& path, std::string_view bytes,
                                         const ContentRefusal& refusal) {
  using Status = KeptFileWrite::Status;
  KeptFileWrite out;
  const WholeFileRead current = read_file_checked(path);
  // An empty refusal function checks nothing, and a refusal that returns "" accepts the bytes; a
  // missing file sets no problem.
  if (current.status == WholeFileRead::Status::Unreadable) out.problem = current.reason;
  else if (current.status == WholeFileRead::Status::Read && refusal) out.problem = refusal(current.bytes);
  // When keeping fails, nothing is written, so what the user had stays in place; `problem` still
  // tells the caller why.
  if (!out.problem.empty()) {
    KeptCopy copy = keep_unreadable_file(path);
    if (!copy.kept) {
      out.status = Status::NotKept;
      out.error = std::move(copy.error);
      return out;
    }
    out.kept = std::move(copy.kept);
  }
  // The new file takes the old one's mode with read and write for its owner, so it reads next time.
  const AtomicWriteResult written = write_file_replacing(path, bytes);
  // Each write status maps one for one; NotKept comes only from the keeping step above.
  switch (written.status) {
    case AtomicWriteResult::Status::Written: out.status = Status::Written; break;
    case AtomicWriteResult::Status::CreateFailed: out.status = Status::CreateFailed; break;
    case AtomicWriteResult::Status::WriteFailed: out.status = Status::WriteFailed; break;
  }
  out.error = written.error;
  return out;
}
