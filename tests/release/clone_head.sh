# Sourced by the release tests: clone_head DIR makes a clean clone of the
# commit under test (HEAD of the tree these tests belong to) in DIR.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# A release is made from a commit: a tree that is no git checkout has none.
if ! commit=$(git -C "$repo" rev-parse -q --verify HEAD 2>/dev/null); then
  echo "skipped: $repo is not a git checkout"
  exit 77
fi
clone_head() {
  git clone -q --no-checkout "$repo" "$1"
  git -C "$1" checkout -q --detach "$commit"
}
# True when the working tree is what HEAD holds, so the module the tests
# built is the commit's module.
tree_is_head() { [ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; }
