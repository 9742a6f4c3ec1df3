# Shared by the benchmarks beside ImageMagick: 50 pictures of 3000 x 2000,
# five different photographs-to-be (smooth plasma with grain, so that the
# decoder has real work), each copied to ten files p01.jpg ... p50.jpg.
# Source it.

# start_beside_imagemagick NAME [build-dir] [runs]: sets build, runs, tool
# and convert, checks that the tool, ImageMagick and hyperfine are there,
# makes the scratch folder $work (removed on exit) with $work/magick for
# ImageMagick's output, and the pictures in $work/pics.
start_beside_imagemagick() {
    local name=$1
    build=${2:-build}
    runs=${3:-5}
    tool="$build/tools/glimmerly-tool"
    convert=/usr/bin/convert
    [ -x "$tool" ] || { echo "no glimmerly-tool at $tool (build it first)" >&2; exit 1; }
    [ -x "$convert" ] || { echo "no ImageMagick at $convert" >&2; exit 1; }
    command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 1; }
    work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-bench-$name.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/magick"
    make_fifty_photos "$work"
}

# make_fifty_photos WORK: the pictures into WORK/pics, the five originals
# WORK/base1.jpg ... beside them.
make_fifty_photos() {
    local work=$1 i copy n=0
    mkdir -p "$work/pics"
    for i in 1 2 3 4 5; do
        "$convert" -size 750x500 -seed "$i" plasma:fractal -resize 3000x2000\! \
            -attenuate 0.4 +noise Gaussian -quality 90 "$work/base$i.jpg"
    done
    for copy in $(seq 1 10); do
        for i in 1 2 3 4 5; do
            n=$((n + 1))
            cp "$work/base$i.jpg" "$work/pics/$(printf 'p%02d' "$n").jpg"
        done
    done
    echo "pictures: 50 x $(identify -format '%wx%h' "$work/base1.jpg"), $(du -sh "$work/pics" | cut -f1) in all"
}
