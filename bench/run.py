#!/usr/bin/python3
"""Quillary's benchmark: generated font sets of 1,000 to 50,000 families, each figure beside the
floor program's figure from the same run.

    bench/run.py [--build DIR] [--scratch DIR] [--sizes 1000,10000,50000] [--runs 3] [--real]
                 [--window]

Every set is measured twice: as a Chinese desktop (FC_LANG=zh-cn) and as an English one
(LANG=en_US.UTF-8, no FC_LANG). --real adds the machine's own fonts as a real collection
(installing a few of Debian's font packages first, when they are missing), measured as a
Chinese desktop and in C.UTF-8, with how many of its families the font-file reader declines.
--window measures the machine's fonts in a real window on a virtual X display (Xvfb), as both
desktops.

Builds nothing: configure and build the targets quillary_bench and quillary_floor first (a
Release build gives the figures the user sees). Font sets are generated with
tools/make_fonts.py --bench under the scratch folder (default /var/tmp/quillary-bench, reused
between runs). Writes bench/results.md and docs/bench.svg.
"""

import argparse
import datetime
import json
import math
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (key, label, unit, floor key, target text, check(value, floor) -> bool or None)
FIGURES = [
    ("startup_ms", "Start-up until the list and the preview are painted", "ms", "startup_ms",
     "≤ 1.5 × floor", lambda v, f: v <= 1.5 * f),
    ("details_ms", "Information panel and language filter filled, after that first paint", "ms",
     "", "", None),
    ("", "Toolkit's first glyph fallback for one family (start-up pays it once)", "ms",
     "fallback_ms", "", None),
    ("startup_peak_mb", "Peak memory after start-up", "MB", "startup_peak_mb",
     "≤ 2 × floor", lambda v, f: v <= 2 * f),
    ("rebuild_ms", "One list rebuild", "ms", "rebuild_ms", "", None),
    ("search1_ms", "Search keystroke, 1 letter", "ms", "search1_ms",
     "< 16 ms", lambda v, f: v < 16),
    ("search4_ms", "Search keystroke, 4 letters", "ms", "search4_ms",
     "< 16 ms", lambda v, f: v < 16),
    ("tagfilter_ms", "Tag filter (OK to painted)", "ms", "tagfilter_ms", "", None),
    ("language_ms", "Language switch", "ms", "rebuild_ms", "", None),
    ("similar_cold_ms", "Similar-font search, cold", "ms", "fontfiles_ms",
     "< 1 s", lambda v, f: v < 1000),
    ("similar_warm_ms", "Similar-font search, warm", "ms", "fontfiles_ms", "", None),
    ("similar_ranked_cold_ms", "Ranked similar-font search and its dialog until painted, cold "
     "(names sharing a 13-character prefix)", "ms", "fontfiles_ms", "< 1 s", lambda v, f: v < 1000),
    ("rank_cold_ms", "Ranking every row by closeness, cold (shared-prefix names)", "ms",
     "fontfiles_ms", "", None),
    ("rank_warm_ms", "Ranking every row by closeness, warm (shared-prefix names)", "ms",
     "fontfiles_ms", "", None),
    ("rank_cold_cpu_ms", "Ranking every row by closeness, cold: CPU time of every thread "
     "(shared-prefix names)", "ms", "", "", None),
    ("uninstall_question_ms", "Uninstall question naming a family, first show until painted "
     "(shared-prefix names)", "ms", "", "< 1 s", lambda v, f: v < 1000),
    ("disable_question_ms", "Disable question, first show until painted (shared-prefix names)",
     "ms", "", "< 1 s", lambda v, f: v < 1000),
    ("export_done_box_ms", "Export completion box, first show until painted (shared-prefix names)",
     "ms", "", "< 1 s", lambda v, f: v < 1000),
    ("tag_dialog_ms", "Tag dialog, first show until painted (shared-prefix names)", "ms", "",
     "< 1 s", lambda v, f: v < 1000),
    ("list_tooltip_ms", "A list row's tooltip, first show (shared-prefix names)", "ms", "",
     "< 1 s", lambda v, f: v < 1000),
    ("similar_dialog_ms", "Similar-fonts dialog, first show until painted (shared-prefix names)",
     "ms", "", "", None),
    ("similar_details_ms", "Similar-fonts dialog, full ranked list shown until painted", "ms", "",
     "", None),
    ("classify_cold_ms", "Classifying every row (no result box), cold", "ms", "fontfiles_ms",
     "", None),
    ("classify_warm_ms", "Classifying every row (no result box), warm", "ms", "fontfiles_ms",
     "", None),
    ("export_cold_ms", "List export, cold", "ms", "fontfiles_ms",
     "< 1 s", lambda v, f: v < 1000),
    ("export_warm_ms", "List export, warm", "ms", "fontfiles_ms", "", None),
    ("storeedit_ms", "One tag store edit (favourite), every family tagged", "ms", "",
     "< 50 ms", lambda v, f: v < 50),
    ("storeclose_ms", "Closing the window, every family tagged", "ms", "",
     "< 50 ms", lambda v, f: v < 50),
    ("tagselect_ms", "Selecting a family with a 1 MB tag", "ms", "",
     "< 50 ms", lambda v, f: v < 50),
    ("ops_peak_mb", "Peak memory after the similar-font search", "MB", "ops_peak_mb",
     "≤ 2 × floor", lambda v, f: v <= 2 * f),
    ("preview_first_ms", "Click on a family without Chinese glyphs, first (until painted)", "ms",
     "preview_floor_first_ms", "< 50 ms", lambda v, f: v < 50),
    ("preview_warm_ms", "Click on a family without Chinese glyphs, later ones", "ms",
     "preview_floor_ms", "< 16 ms", lambda v, f: v < 16),
    ("", "A bare label drawing a family it has not drawn before (its font engine)", "ms",
     "preview_floor_new_ms", "", None),
    ("click_first_ms", "Click on such a family, first: the list and panel answer (preview "
     "drawn in the background)", "ms", "", "< 50 ms", lambda v, f: v < 50),
    ("click_warm_ms", "Click on such a family, later ones: the list and panel answer", "ms", "",
     "< 16 ms", lambda v, f: v < 16),
    ("click_worst_ms", "Click on such a family, slowest answer of the later ones", "ms", "",
     "", None),
    ("compare_ms", "Comparison dialog for two families, until painted", "ms", "",
     "< 100 ms", lambda v, f: v < 100),
    ("compare_drawn_ms", "Comparison dialog, until its samples are drawn and painted", "ms", "",
     "", None),
    ("scroll_worst_ms", "Scrolling names in six scripts, worst frame", "ms", "",
     "≤ 50 ms", lambda v, f: v <= 50),
    ("coverage_read_ms", "Reading every family's languages (floor: Quillary's own start-up)",
     "ms", "app_startup_ms", "≤ 0.1 × start-up", lambda v, f: v <= 0.1 * f),
    ("langfilter_ms", "Language filter switch (until painted)", "ms", "tagfilter_ms",
     "< 50 ms", lambda v, f: v < 50),
    ("sample_key_ms", "Sample-text keystroke, sample-text filter on", "ms", "search1_ms",
     "< 16 ms", lambda v, f: v < 16),
    ("sample_apply_ms", "Sample-text filter applied (after typing pauses)", "ms",
     "tagfilter_ms", "", None),
    ("properties_ms", "Every family's properties read on the worker, from the first paint",
     "ms", "", "", None),
    ("properties_key_worst_ms", "Search keystroke while the properties are read, worst", "ms",
     "search1_ms", "< 50 ms", lambda v, f: v < 50),
    ("propfilter_ms", "Property filter switch (until painted)", "ms", "tagfilter_ms",
     "< 50 ms", lambda v, f: v < 50),
    ("window_first_click_ms", "Real window: the first click in a process, until its preview "
     "is painted", "ms", "", "< 50 ms", lambda v, f: v < 50),
    ("window_first_blocked_ms", "Real window: the longest the event loop was busy during that "
     "click", "ms", "", "≤ 50 ms", lambda v, f: v <= 50),
    ("window_after_click_blocked_ms", "Real window: the longest it was busy in the 600 ms after "
     "that click's preview", "ms", "", "≤ 50 ms", lambda v, f: v <= 50),
    ("window_down_frame_gap_ms", "Real window, Down held (30 presses a second): the longest "
     "pause between painted frames of the list", "ms", "", "≤ 50 ms", lambda v, f: v <= 50),
    ("window_down_key_to_frame_ms", "Real window, Down held: the longest from a press until the "
     "list is painted (late presses left out)", "ms", "", "≤ 50 ms", lambda v, f: v <= 50),
    ("window_down_preview_gap_ms", "Real window, Down held: the longest pause between painted "
     "previews", "ms", "", "", None),
    ("window_down_key_to_preview_ms", "Real window, Down held: the longest from a press until the "
     "preview shows the current row", "ms", "", "", None),
    ("window_down_blocked_ms", "Real window, Down held: the longest the event loop was busy",
     "ms", "", "≤ 50 ms", lambda v, f: v <= 50),
    ("charmap_open_ms", "Character map of the Chinese family, open", "ms", "rebuild_ms",
     "< 100 ms", lambda v, f: v < 100),
    ("charmap_block_ms", "Character map, its largest block", "ms", "rebuild_ms",
     "< 100 ms", lambda v, f: v < 100),
]

# The desktops every set is measured as: (key, title, environment; None removes a variable).
DESKTOPS = [
    # A Chinese desktop, which this program's interface is written for: fontconfig ranks the
    # font set's Chinese family first for the generic names and for fallback.
    ("zh", "Chinese desktop (FC_LANG=zh-cn)", {"LC_ALL": "C.UTF-8", "FC_LANG": "zh-cn"}),
    ("en", "English desktop (LANG=en_US.UTF-8, no FC_LANG)",
     {"LANG": "en_US.UTF-8", "LC_ALL": None, "FC_LANG": None}),
]
# The real collection is also measured in the plain C.UTF-8 locale.
REAL_DESKTOPS = [DESKTOPS[0],
                 ("c", "C.UTF-8, no FC_LANG", {"LC_ALL": "C.UTF-8", "FC_LANG": None})]

# Debian's font packages that --real installs when missing (tests never depend on them).
REAL_PACKAGES = ["fonts-noto-core", "fonts-noto-cjk", "fonts-sil-*", "fonts-urw-base35",
                 "fonts-dejavu", "fonts-ebgaramond", "fonts-liberation2", "fonts-arkpandora",
                 "fonts-gfs-didot", "fonts-adf-tribun", "xfonts-75dpi"]
REAL_CONF = "/etc/fonts/fonts.conf"
REAL_FONT_ROOTS = ["/usr/share/fonts", "/usr/local/share/fonts"]

FLOOR_NOTES = [
    "start-up, memory, rebuild and language switch: the floor program (families(), one "
    "QListWidget row per family with both brushes, one paint; the rebuild floor clears and "
    "refills that list and paints it);",
    "search: a bare loop of QString::contains over the family names, ignoring case;",
    "tag filter: a bare loop of hash lookups of the tag over the family names;",
    "similar-font search and export: opening every font file once with FreeType and setting "
    "its size, the least that reading the metrics from the files can cost;",
    "click on a family: the preview's sample drawn in one face that has all of it (the set's "
    "Chinese family), the first time at a new size and then again; the click's answer (the list "
    "and the information panel painted, the sample following from its own thread) and the "
    "comparison's samples have no floor of their own.",
]

# What limits the figures that miss their targets, as measured when these figures were taken.
BOUNDS = """## What bounds the figures

Figures move between runs on this two-core machine; the load average above is the one before the
run, and other work running at the lowest priority (fuzzers, for example) counts in it. The list
operations (rebuild, search, tag filter, language switch, similar-font search) are timed once the
read of every family's properties that follows start-up is over: run during it, they took up to
twice as long, and the row "Search keystroke while the properties are read" gives that cost.

- **A click at 50,000 families, until the preview is painted.** The click is answered at once
  (the list and the information panel, the "list and panel answer" rows); the sample follows from
  the drawing thread, shaped from the family's own file and drawn from the face's outlines, and
  the typography panel reads the face a moment later. The toolkit's font engine for the face,
  whose set-up makes fontconfig match it against every installed face (the row "a bare label
  drawing a family it has not drawn before" measures that alone, 26–40 ms at 50,000 families),
  is built only once clicks and keys have paused for a quarter of a second, and the sample is
  then drawn again, hinted, with the same glyph positions and line heights. A click that comes
  while that engine is being built waits for the rest of it. Families the file reader cannot
  place are still drawn by the toolkit and pay the set-up in the click.
- **Comparison dialog.** It opens and is painted in about 3 ms; its samples follow from the same
  thread, drawn from outlines first; the fallback face at the sample's size still pays the
  engine set-up the first time (the "until its samples are drawn" row).
- **Start-up at 1,000 families (2.9–3.6 × floor), and at 10,000 in some runs.** The window paints
  the list and the preview first (the first sample is drawn in place, in that same paint); the
  information panel of the first row and the language filter's languages (the family-file index
  and every family's languages, the "filled after that first paint" row) follow right after the
  paint. What remains over the floor is the window itself, which the floor (one bare list, about
  25 ms at 1,000 families) does not have: building the form and its style sheet, three
  translation loads, the drop shadow at the first paint (blurred from a small copy of the frame,
  about 15 ms) and the preview's own face and fallback face. It weighs most on a small collection.
  Meeting 1.5 × would take leaving parts of the window (the main menu, the catalogues not in
  force, the language filter's entries) until after the first paint.
  Deferring the shadow to the next event was tried: it saved about 2 ms and raised the peak memory
  after start-up by 3.4 MB, to 2.0 × the floor at 1,000 families, so the shadow stays in the first
  paint.
- **Reading every family's languages (the ratio to start-up).** The read no longer delays the
  first paint: it runs right after it (part of the "filled after" row), so this row now compares
  it with a start-up that does not contain it.
- **Scrolling names in six scripts at 50,000.** After the list loads, the faces for its names'
  other scripts are chosen and loaded between events, one fontconfig match per slice. The bench
  scrolls right after start-up, so at 50,000 families it overtakes that work, and a frame that
  reaches a script not prepared yet pays the match and the face load itself (about 30 ms each).
  Once that work is done no frame pays either; at 10,000 it is done before the scroll gets there.
  The list's rows are drawn in the window's thread, so the sample thread cannot take this over:
  a face loaded there is of no use to the window's own text. Meeting the target right after
  start-up would take drawing a row whose face is not loaded yet without its other-script
  characters for a moment, and filling them in once the face is there.
- **A search keystroke while the properties are read (50,000).** For about two seconds after
  start-up a worker opens every family's file to read its properties. Each keystroke rebuilds
  the list, which stops the worker (it ends the family it is reading), keeps what it has read and
  starts it again on the rest; the rebuild meanwhile shares the two cores with it. Once the read
  is over, a keystroke is back to the "Search keystroke" rows.
- **A favourite or tag edit, and closing the window, with every family tagged (10,000 and
  50,000).** QSettings itself makes the edit, under the store's lock: it reads the whole settings
  file, changes the keys of the entries edited and writes the file again, so that what it writes
  reads back as QSettings reads it, whatever a person made of the file. The earlier edit in place
  of one entry took about 10 ms at 50,000 tagged families, but could not be made to read every
  hand-edited file as QSettings does and lost tags on some: a slower edit was chosen over a lost
  tag. The cost follows the number of tagged families; with a few hundred tagged it is a few
  milliseconds. Meeting the target with every family tagged would take writing the store from a
  thread of its own, with the window's state ahead of the file.
- **Character map open at 50,000 (63–98 ms over the runs).** Finding the family's faces in
  fontconfig's set, a walk over all 50,000 families, before the first cells are made; it lands at
  the target.""""".splitlines()

PLOT_SERIES = [
    ("startup_ms", "Start-up", "#1f77b4", False),
    ("startup_ms", "Start-up floor", "#1f77b4", True),
    ("fallback_ms", "Toolkit's first glyph fallback", "#7f7f7f", True),
    ("rebuild_ms", "List rebuild", "#2ca02c", False),
    ("search4_ms", "Search keystroke (4 letters)", "#d62728", False),
    ("search4_ms", "Search floor", "#d62728", True),
    ("similar_cold_ms", "Similar fonts, cold", "#9467bd", False),
    ("export_cold_ms", "List export, cold", "#8c564b", False),
    ("fontfiles_ms", "Font file floor", "#9467bd", True),
    ("language_ms", "Language switch", "#ff7f0e", False),
]


def log(*args):
    print("run.py:", *args, file=sys.stderr, flush=True)


def ensure_fonts(scratch, count, kind="latin"):
    out = os.path.join(scratch, "fonts-%d" % count if kind == "latin"
                       else "fonts-%s-%d" % (kind, count))
    conf = os.path.join(out, "fonts.conf")
    marker = os.path.join(out, "fixtures.json")
    if os.path.exists(conf) and os.path.exists(marker):
        return conf
    log("generating %d families in %s" % (count, out))
    subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools", "make_fonts.py"),
                    "--bench", str(count), "--kind", kind, "--out", out], check=True)
    return conf


# The desktop fonts the shared-prefix set is measured on top of, as a user's machine has them
# (Latin and Chinese faces for the interface): folders that are missing are left out.
DESKTOP_FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy"]


def with_desktop_fonts(conf):
    """A configuration next to conf with the set's fonts and the desktop's own."""
    out = os.path.join(os.path.dirname(conf), "desktop.conf")
    dirs = "".join("  <dir>%s</dir>\n" % d for d in DESKTOP_FONT_DIRS if os.path.isdir(d))
    with open(out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                '<fontconfig>\n  <include ignore_missing="no">%s</include>\n%s</fontconfig>\n'
                % (conf, dirs))
    return out


def font_roots(conf):
    if conf == REAL_CONF:
        return REAL_FONT_ROOTS
    return [os.path.join(os.path.dirname(conf), "system")]


def warm_file_cache(conf):
    """Reads every font file of the set once, so that "cold" figures mean the program's own
    caches are empty, not that the files have to come from the disk."""
    for root in font_roots(conf):
        for folder, _, files in os.walk(root):
            for name in files:
                path = os.path.join(folder, name)
                if not os.path.isfile(path):
                    continue
                with open(path, "rb") as f:
                    while f.read(1 << 16):
                        pass


def install_real_collection():
    """Installs the real collection's packages that are missing (needs root and the archive)."""
    missing = []
    for pattern in REAL_PACKAGES:
        listed = subprocess.run(["dpkg-query", "-W", "-f", "${Status}\n", pattern],
                                capture_output=True, text=True).stdout
        if "install ok installed" not in listed:
            missing.append(pattern)
    if not missing:
        return
    log("installing %s" % " ".join(missing))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends"] + missing, env=env,
                   check=False)
    subprocess.run(["fc-cache", "-f"], check=False)


def environment(conf, home, desktop=DESKTOPS[0]):
    env = dict(os.environ)
    for name in ("FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "QT_FONT_DPI", "QT_SCALE_FACTOR",
                 "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "FC_LANG"):
        env.pop(name, None)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "FONTCONFIG_FILE": conf,
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
    })
    for name, value in desktop[2].items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    for sub in ("config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.chmod(os.path.join(home, "runtime"), 0o700)
    return env


def run_program(argv, env, timeout):
    """Runs one measuring process. Returns (results, seconds until it printed PAINTED)."""
    results = {}
    painted = None
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    killer = threading.Timer(timeout, proc.kill)
    killer.start()
    try:
        for line in proc.stdout:
            if line.startswith("PAINTED") and painted is None:
                painted = time.perf_counter() - start
            elif line.startswith("RESULT "):
                _, name, value = line.split()
                results[name] = float(value)
        proc.wait()
    finally:
        killer.cancel()
    if proc.returncode != 0:
        log("exit status %s (killed after %d s?): %s" % (proc.returncode, timeout, " ".join(argv)))
    return results, painted


def measure_size(build, scratch, count, runs, timeout, desktop=DESKTOPS[0], conf=None,
                 extra_modes=()):
    conf = conf or ensure_fonts(scratch, count)
    bench = os.path.join(build, "bench", "quillary_bench")
    floor = os.path.join(build, "bench", "quillary_floor")
    app, base = {}, {}
    startups = {"app": [], "floor": [], "app_mb": [], "floor_mb": [], "app_details": []}
    with tempfile.TemporaryDirectory(prefix="quillary-bench-home-") as home:
        env = environment(conf, home, desktop)
        # Warm the file cache and fontconfig's cache once, unmeasured.
        run_program([floor, "startup"], env, timeout)
        for _ in range(runs):
            for name, exe in (("floor", floor), ("app", bench)):
                results, painted = run_program([exe, "startup"], env, timeout)
                if painted is not None:
                    # The line is printed a little after the paint it reports.
                    startups[name].append(painted * 1000 - results.get("painted_lag_ms", 0))
                if "startup_peak_mb" in results:
                    startups[name + "_mb"].append(results["startup_peak_mb"])
                if "details_ms" in results:
                    startups[name + "_details"].append(results["details_ms"])
        for key, values in (("app", startups["app"]), ("floor", startups["floor"])):
            target = app if key == "app" else base
            if values:
                target["startup_ms"] = statistics.median(values)
        # Reading the languages is part of start-up: its share is measured against it.
        if "startup_ms" in app:
            base["app_startup_ms"] = app["startup_ms"]
        if startups["app_details"]:
            app["details_ms"] = statistics.median(startups["app_details"])
        if startups["app_mb"]:
            app["startup_peak_mb"] = statistics.median(startups["app_mb"])
        if startups["floor_mb"]:
            base["startup_peak_mb"] = statistics.median(startups["floor_mb"])

        warm_file_cache(conf)
        results, _ = run_program([floor, "ops"], env, timeout)
        for key in ("rebuild_ms", "search1_ms", "search4_ms", "tagfilter_ms", "fontfiles_ms",
                    "fallback_ms", "ops_peak_mb", "preview_floor_first_ms", "preview_floor_ms",
                    "preview_floor_new_ms"):
            if key in results:
                base[key] = results[key]
        for mode in ("ops", "export", "classify", "coverage", "store", "preview", "properties"):
            warm_file_cache(conf)
            results, _ = run_program([bench, mode], env, timeout)
            for key, value in results.items():
                if key.endswith("_ms") and not key.startswith("startup"):
                    app[key] = value
                elif key == "ops_peak_mb" and mode == "ops":
                    app[key] = value
            if mode == "ops" and "rows" in results:
                app["rows"] = results["rows"]
        for mode in extra_modes:
            warm_file_cache(conf)
            results, _ = run_program([bench, mode], env, timeout)
            for key, value in results.items():
                if key not in ("startup_internal_ms", "startup_peak_mb", "rows", "ops_peak_mb"):
                    app[key] = value
    # Rows named in six scripts besides Latin, in a generated set of the same size; a real
    # collection has no such twin.
    if count == 0:
        return app, base
    # Names that share a 13-character prefix, for the ranked similar-font search and its
    # dialog, on the same desktop with its own Latin and Chinese fonts beside the set.
    prefix_conf = ensure_fonts(scratch, count, "prefix")
    with tempfile.TemporaryDirectory(prefix="quillary-bench-home-") as home:
        env = environment(with_desktop_fonts(prefix_conf), home, desktop)
        run_program([floor, "startup"], env, timeout)
        warm_file_cache(prefix_conf)
        results, _ = run_program([bench, "rank"], env, timeout)
        for key in ("rank_cold_ms", "rank_warm_ms", "rank_cold_cpu_ms", "similar_dialog_ms",
                    "similar_details_ms"):
            if key in results:
                app[key] = results[key]
        if "rank_cold_ms" in results and "similar_dialog_ms" in results:
            app["similar_ranked_cold_ms"] = results["rank_cold_ms"] + results["similar_dialog_ms"]
        # The other boxes that show names, each the first time in its process.
        results, _ = run_program([bench, "boxes"], env, timeout)
        for key, value in results.items():
            if key.endswith("_ms") and not key.startswith(("startup", "details", "painted")):
                app[key] = value
    scripts_conf = ensure_fonts(scratch, count, "scripts")
    with tempfile.TemporaryDirectory(prefix="quillary-bench-home-") as home:
        env = environment(scripts_conf, home)
        run_program([floor, "startup"], env, timeout)
        results, _ = run_program([bench, "scroll"], env, timeout)
        if "scroll_worst_ms" in results:
            app["scroll_worst_ms"] = results["scroll_worst_ms"]
    return app, base


def start_display():
    """A virtual X display for the real-window figures: (its name, the server's process)."""
    for number in range(150, 200):
        if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock"
                                                                            % number):
            continue
        server = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x800x24",
                                   "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                return ":%d" % number, server
            if server.poll() is not None:
                break
            time.sleep(0.05)
        server.terminate()
        server.wait()
    raise RuntimeError("no virtual X display could be started (is Xvfb installed?)")


def measure_window(build, runs, timeout, desktop):
    """The real collection in a real window on a virtual display: each figure the median of
    runs processes."""
    bench = os.path.join(build, "bench", "quillary_bench")
    floor = os.path.join(build, "bench", "quillary_floor")
    display, server = start_display()
    values = {}
    try:
        with tempfile.TemporaryDirectory(prefix="quillary-bench-home-") as home:
            env = environment(REAL_CONF, home, desktop)
            env.update({"QT_QPA_PLATFORM": "xcb", "DISPLAY": display})
            run_program([floor, "startup"], env, timeout)
            for _ in range(runs):
                results, _ = run_program([bench, "window"], env, timeout)
                for key, value in results.items():
                    if key.startswith("window_"):
                        values.setdefault(key, []).append(value)
    finally:
        # Ended so that it removes its lock file and socket, which would keep the display taken.
        server.terminate()
        server.wait()
    return {key: statistics.median(v) for key, v in values.items()}, {}


def fmt(value, unit):
    if value is None:
        return "—"
    if unit == "MB":
        return "%.0f MB" % value
    if value >= 1000:
        return "%.2f s" % (value / 1000)
    if value >= 10:
        return "%.0f ms" % value
    return "%.1f ms" % value


def write_results(path, sizes, measured, args):
    lines = ["# Benchmark results", ""]
    lines.append("Written by `bench/run.py` on %s. Machine: %s, %d cores, load average %.1f "
                 "before the run; offscreen platform, %s build of Qt %s. Every figure is the "
                 "median of its repetitions; ratios divide it by the floor measured in the same "
                 "run, so they hold on a loaded machine where the absolute times do not."
                 % (datetime.date.today().isoformat(), platform.machine(), os.cpu_count(),
                    args.load, args.build_type, args.qt_version))
    lines.append("")
    lines.append("Floors: " + " ".join(FLOOR_NOTES))
    lines.append("")
    for key in sizes:
        app, base = measured[key]
        lines.append("## " + set_title(key))
        lines.append("")
        lines.append("| Figure | Quillary | Floor | Ratio | Target | Met |")
        lines.append("|---|---:|---:|---:|---|---|")
        for key, label, unit, floor_key, target, check in FIGURES:
            value = app.get(key)
            floor = base.get(floor_key)
            ratio = "%.2f×" % (value / floor) if value is not None and floor else "—"
            met = ""
            # Rows without a floor have an absolute target.
            if check and value is not None and (floor or not floor_key):
                met = "yes" if check(value, floor) else "**no**"
            elif check and value is None:
                met = "not measured"
            lines.append("| %s | %s | %s | %s | %s | %s |"
                         % (label, fmt(value, unit), fmt(floor, unit), ratio, target, met))
        lines.append("")
        lines.extend(decline_lines(app))
    lines.append("![Time against family count](../docs/bench.svg)")
    lines.append("")
    lines.extend(BOUNDS)
    lines.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


README_BEGIN = "<!-- bench:begin -->"
README_END = "<!-- bench:end -->"


def summary_table(sizes, measured):
    """One table for all sizes: each cell the figure and its ratio to the floor."""
    lines = ["| Figure | " + " | ".join(set_title(c) for c in sizes)
             + " | Target |",
             "|---|" + "---:|" * len(sizes) + "---|"]
    for key, label, unit, floor_key, target, check in FIGURES:
        if not key:
            continue
        cells = []
        for count in sizes:
            app, base = measured[count]
            value, floor = app.get(key), base.get(floor_key)
            cell = fmt(value, unit)
            if value is not None and floor:
                cell += " (%.1f×)" % (value / floor)
            if check and value is not None and floor and not check(value, floor):
                cell = "**%s**" % cell
            cells.append(cell)
        lines.append("| %s | %s | %s |" % (label, " | ".join(cells), target))
    return lines


def update_readme(path, sizes, measured):
    """Replaces the table between the README's bench markers, when it has them."""
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8") as f:
        text = f.read()
    begin, end = text.find(README_BEGIN), text.find(README_END)
    if begin < 0 or end < begin:
        return
    block = [README_BEGIN] + summary_table(sizes, measured) + [
        "", "Ratios are to the floor measured in the same run; bold figures miss their target. "
        "Details and the floors: [bench/results.md](bench/results.md).", "",
        "![Time against family count](docs/bench.svg)", README_END]
    text = text[:begin] + "\n".join(block) + text[end + len(README_END):]
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def set_key(count, desktop):
    return "%s/%s" % (count, desktop[0])


def set_title(key):
    count, desktop = key.split("/")
    titles = {d[0]: d[1] for d in DESKTOPS + REAL_DESKTOPS}
    if count == "real":
        name = "real collection (the machine's fonts)"
    elif count == "window":
        name = "real collection in a real window (Xvfb)"
    else:
        name = "%s families" % format(int(count), ",")
    return "%s, %s" % (name, titles.get(desktop, desktop))


def decline_lines(app):
    """The families the font-file reader declines, by reason, where that was counted."""
    if "declined_total" not in app:
        return []
    lines = ["Families the font-file reader declines (measured with the toolkit instead): "
             "%d of %d." % (app["declined_total"], app.get("rows", 0)), ""]
    reasons = sorted((k[len("declined_"):], v) for k, v in app.items()
                     if k.startswith("declined_") and k != "declined_total")
    for reason, count in sorted(reasons, key=lambda r: -r[1]):
        lines.append("- %s: %d" % (reason, count))
    lines.append("")
    return lines


def generated_by_count(keys, measured, desktop="zh"):
    """The generated sets measured as one desktop, by family count: what the plot draws."""
    counts, by_count = [], {}
    for key in keys:
        count, which = key.split("/")
        if count not in ("real", "window") and which == desktop:
            counts.append(int(count))
            by_count[int(count)] = measured[key]
    return counts, by_count


def write_plot(path, sizes, measured):
    width, height = 760, 480
    left, right, top, bottom = 70, 230, 30, 60
    plot_w, plot_h = width - left - right, height - top - bottom
    points = []
    for key, label, colour, floor in PLOT_SERIES:
        series = []
        for count in sizes:
            app, base = measured[count]
            value = (base if floor else app).get(key)
            if value and value > 0:
                series.append((count, value))
        points.append((label, colour, floor, series))
    values = [v for _, _, _, s in points for _, v in s]
    if not values:
        return
    y_min = 10 ** math.floor(math.log10(min(values)))
    y_max = 10 ** math.ceil(math.log10(max(values)))
    x_min, x_max = min(sizes), max(sizes)
    if x_min == x_max:
        x_min, x_max = x_min / 2, x_max * 2

    def x_of(count):
        return left + plot_w * (math.log10(count) - math.log10(x_min)) / (
            math.log10(x_max) - math.log10(x_min))

    def y_of(value):
        return top + plot_h * (1 - (math.log10(value) - math.log10(y_min)) / (
            math.log10(y_max) - math.log10(y_min)))

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'viewBox="0 0 %d %d" font-family="sans-serif" font-size="12">' % (width, height,
                                                                           width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="18" font-size="14">Time against family count (log scales)</text>'
           % left]
    exponent = int(math.log10(y_min))
    while 10 ** exponent <= y_max:
        value = 10 ** exponent
        y = y_of(value)
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>'
                   % (left, y, left + plot_w, y))
        label = "%g s" % (value / 1000) if value >= 1000 else "%g ms" % value
        out.append('<text x="%d" y="%.1f" text-anchor="end">%s</text>' % (left - 6, y + 4, label))
        exponent += 1
    for count in sizes:
        x = x_of(count)
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>'
                   % (x, top, x, top + plot_h))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%s</text>'
                   % (x, top + plot_h + 18, format(count, ",")))
    out.append('<text x="%d" y="%d" text-anchor="middle">font families</text>'
               % (left + plot_w / 2, top + plot_h + 40))
    out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#333"/>'
               % (left, top, plot_w, plot_h))
    for index, (label, colour, floor, series) in enumerate(points):
        dash = ' stroke-dasharray="5,4"' if floor else ""
        if len(series) > 1:
            line = " ".join("%s%.1f,%.1f" % ("M" if i == 0 else "L", x_of(c), y_of(v))
                            for i, (c, v) in enumerate(series))
            out.append('<path d="%s" fill="none" stroke="%s" stroke-width="2"%s/>'
                       % (line, colour, dash))
        for c, v in series:
            out.append('<circle cx="%.1f" cy="%.1f" r="3" fill="%s"/>' % (x_of(c), y_of(v), colour))
        ly = top + 10 + index * 20
        lx = left + plot_w + 16
        out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="2"%s/>'
                   % (lx, ly, lx + 24, ly, colour, dash))
        out.append('<text x="%d" y="%d">%s</text>' % (lx + 30, ly + 4, label))
    out.append("</svg>")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="build folder holding bench/quillary_bench and bench/quillary_floor")
    parser.add_argument("--scratch", default="/var/tmp/quillary-bench",
                        help="where the generated font sets are kept (not in the repository)")
    parser.add_argument("--sizes", default="1000,10000,50000")
    parser.add_argument("--runs", type=int, default=3, help="start-ups per program and size")
    parser.add_argument("--timeout", type=int, default=900, help="seconds per measuring process")
    parser.add_argument("--results", default=os.path.join(ROOT, "bench", "results.md"))
    parser.add_argument("--plot", default=os.path.join(ROOT, "docs", "bench.svg"))
    parser.add_argument("--readme", default=os.path.join(ROOT, "README.md"),
                        help="file whose bench markers get the summary table ('' for none)")
    parser.add_argument("--real", action="store_true",
                        help="also measure the machine's own fonts as a real collection, "
                             "installing a few of Debian's font packages first when missing")
    parser.add_argument("--window", action="store_true",
                        help="also measure the machine's own fonts in a real window on a virtual "
                             "X display (Xvfb), both desktops: the first click, the Down key "
                             "held, and how long the event loop is busy")
    parser.add_argument("--replot", action="store_true",
                        help="rewrite the table and the plot from the scratch folder's last run")
    args = parser.parse_args()

    for exe in ("quillary_bench", "quillary_floor"):
        if not os.path.exists(os.path.join(args.build, "bench", exe)):
            parser.error("%s/bench/%s is missing: build the benchmark targets first"
                         % (args.build, exe))
    if not shutil.which("fc-cache"):
        parser.error("fontconfig's tools (fc-cache) are needed to warm the font sets' caches")
    cache = os.path.join(args.build, "CMakeCache.txt")
    args.build_type = "unknown"
    if os.path.exists(cache):
        for line in open(cache, encoding="utf-8", errors="replace"):
            if line.startswith("CMAKE_BUILD_TYPE:"):
                args.build_type = line.split("=", 1)[1].strip() or "default"
    try:
        args.qt_version = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True,
                                         text=True).stdout.strip() or "6"
    except OSError:
        args.qt_version = "6"
    args.load = os.getloadavg()[0]

    counts = [int(s) for s in args.sizes.split(",") if s]
    plan = [(count, desktop) for count in counts for desktop in DESKTOPS]
    if args.real:
        install_real_collection()
        plan += [("real", desktop) for desktop in REAL_DESKTOPS]
    if args.window:
        plan += [("window", desktop) for desktop in DESKTOPS]
    sizes = [set_key(count, desktop) for count, desktop in plan]
    os.makedirs(args.scratch, exist_ok=True)
    raw = os.path.join(args.scratch, "last-run.json")
    if args.replot:
        # Tables and plot again from the figures of the last run, measuring nothing.
        with open(raw, encoding="utf-8") as f:
            saved = json.load(f)
        sizes = saved["sizes"]
        measured = {k: tuple(v) for k, v in saved["measured"].items()}
        args.load = saved["load"]
    else:
        measured = {}
        for (count, desktop), key in zip(plan, sizes):
            log("measuring " + set_title(key))
            if count == "window":
                measured[key] = measure_window(args.build, args.runs, args.timeout, desktop)
            elif count == "real":
                measured[key] = measure_size(args.build, args.scratch, 0, args.runs,
                                             args.timeout, desktop, conf=REAL_CONF,
                                             extra_modes=("similar", "declines"))
            else:
                measured[key] = measure_size(args.build, args.scratch, count, args.runs,
                                             args.timeout, desktop)
            app, base = measured[key]
            for key, label, unit, floor_key, _, _ in FIGURES:
                log("  %-45s %10s   floor %10s" % (label, fmt(app.get(key), unit),
                                                  fmt(base.get(floor_key), unit)))
            with open(raw, "w", encoding="utf-8") as f:
                json.dump({"sizes": sizes, "measured": measured, "load": args.load}, f)
    write_results(args.results, sizes, measured, args)
    write_plot(args.plot, *generated_by_count(sizes, measured))
    if args.readme:
        update_readme(args.readme, sizes, measured)
    log("wrote %s and %s" % (args.results, args.plot))


if __name__ == "__main__":
    main()
