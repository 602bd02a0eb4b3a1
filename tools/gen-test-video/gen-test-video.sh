#!/bin/sh
# Makes a cross-promotion folder for the development server: two small test
# clips and a promo-list.json listing them with their MD5 hashes.
#   tools/gen-test-video/gen-test-video.sh DIR
#   brekka-dev-server --promo DIR
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
dir=$1
mkdir -p "$dir"

make_clip() { # name source
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "$2=size=160x90:rate=15" -t 2 \
        -pix_fmt yuv420p -c:v mpeg4 -q:v 3 "$dir/$1"
}
hash_of() {
    md5sum "$dir/$1" | cut -d' ' -f1 | tr 'a-f' 'A-F'
}

make_clip testsrc.mp4 testsrc
make_clip bars.mp4 smptebars

cat > "$dir/promo-list.json" <<JSON
{
  "status": "0",
  "games": [
    {
      "identifier": "com.example.testsrc",
      "videoUrl": "{base}/promo/testsrc.mp4",
      "videoHash": "$(hash_of testsrc.mp4)",
      "videoIdentifier": "testsrc-1",
      "title": "Test Pattern",
      "description": "A generated test clip.",
      "site": "home",
      "url": "https://example.com/testsrc"
    },
    {
      "identifier": "com.example.bars",
      "videoUrl": "{base}/promo/bars.mp4",
      "videoHash": "$(hash_of bars.mp4)",
      "videoIdentifier": "bars-1",
      "title": "Colour Bars",
      "description": "Another generated test clip.",
      "site": "home",
      "url": "https://example.com/bars"
    }
  ]
}
JSON
echo "wrote $dir/promo-list.json, testsrc.mp4 and bars.mp4" >&2
