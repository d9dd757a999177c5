#!/usr/bin/env bash
# Fails when code of the system proper includes SDL, a POSIX header, or the
# PC's inner headers: those belong to pc/, player/ and tools/ only.
set -u
root=$1
dirs=(launcher gfx magtext menu reader intro)
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|unistd\.h|sys/|pthread\.h|fcntl\.h|signal\.h|termios\.h|dirent\.h|spawn\.h|poll\.h|pc/state\.h|pc/host\.h)'
found=0
for d in "${dirs[@]}"; do
  [ -d "$root/$d" ] || continue
  if grep -rnE "$pattern" "$root/$d" --include='*.cpp' --include='*.h'; then found=1; fi
done
if [ "$found" -ne 0 ]; then
  echo "platform headers included outside pc/ (see above)"
  exit 1
fi
echo "boundary clean"
