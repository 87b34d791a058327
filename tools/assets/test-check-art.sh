#!/bin/bash
# Makes sure check-art.sh passes the real pictures and catches broken ones: each case copies
# assets/art, breaks one thing, and expects check-art.sh to fail naming the broken file.
set -u

here=$(cd "$(dirname "$0")" && pwd)
art=$(cd "$here/../../assets/art" && pwd)
. "$here/check-selftest.sh"
checker=$here/check-art.sh
copy=$tmp/art

fresh() {
    rm -rf "$copy"
    cp -r "$art" "$copy"
}

expect_pass "the real pictures" "$art"

expect_fail "wrong width attribute" unit1.svg sed -i '0,/width="60"/s//width="61"/' unit1.svg
expect_fail "viewBox not matching the size" enemy2.svg sed -i 's/viewBox="0 0 70 61"/viewBox="0 0 140 122"/' enemy2.svg
expect_fail "a filter element" enexpl.svg sed -i 's|<defs>|<defs><filter id="b"><feGaussianBlur stdDeviation="2"/></filter>|' enexpl.svg
expect_fail "text in a sprite" enemy3.svg sed -i 's|</svg>|<text x="1" y="9">3</text></svg>|' enemy3.svg
expect_fail "an opaque sprite" pllaser.svg sed -i 's|<defs>|<rect width="5" height="26" fill="#000"/><defs>|' pllaser.svg
expect_fail "a missing picture" enemy4.svg rm enemy4.svg
expect_fail "an unknown picture" extra.svg cp pointer.svg extra.svg
expect_fail "title.jpg not remade after title.svg changed" title.jpg sed -i 's/#02030a\|#020309/#604080/' title.svg

exit $failures
