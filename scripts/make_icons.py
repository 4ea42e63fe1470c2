#!/usr/bin/env python3
"""Draws the program's icons and splash picture as SVG (resources/svg/) and renders them to
the PNG files of resources/icons/ and resources/images/ with ImageMagick's `convert`.
Run it after changing a drawing; the PNG files are committed."""
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

def svg(body, size=32):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 32 32">%s</svg>'
            % (size, size, body))

PAGE = '<path d="M6 2h14l6 6v22H6z" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/><path d="M20 2v6h6" fill="#dfe6f1" stroke="#3c4b64" stroke-width="1.4"/>'
LINES = ''.join('<rect x="10" y="%d" width="12" height="1.8" fill="#7a8aa6"/>' % y for y in (12, 16, 20, 24))

def gear_path(teeth=8, outer=14.0, inner=10.5):
    import math
    points = []
    for i in range(teeth * 4):
        angle = 2 * math.pi * (i - 0.5) / (teeth * 4)
        r = outer if (i % 4) in (0, 1) else inner
        points.append((16 + r * math.cos(angle), 16 + r * math.sin(angle)))
    return "M" + "L".join("%.2f %.2f" % p for p in points) + "Z"


GEAR = gear_path()

DRAWINGS = {
    "app": '<rect x="7" y="2" width="18" height="28" rx="4" fill="#f2b705" stroke="#5a4300" stroke-width="1.5"/>'
           '<rect x="10" y="6" width="12" height="9" rx="1" fill="#1d2b1d"/><rect x="11.5" y="8" width="9" height="2" fill="#6cf06c"/>'
           '<rect x="11.5" y="11.5" width="6" height="2" fill="#6cf06c"/><circle cx="12" cy="21" r="2" fill="#c0392b"/>'
           '<circle cx="20" cy="21" r="2" fill="#2c3e50"/><rect x="12" y="25" width="8" height="2" rx="1" fill="#5a4300"/>',
    "doc": PAGE + LINES,
    "key": '<circle cx="10" cy="16" r="7" fill="#e5b53a" stroke="#7a5a0a" stroke-width="1.6"/><circle cx="8" cy="16" r="2.2" fill="#fff"/>'
           '<path d="M16 14.5h13v3h-2v4h-3v-4h-2v3h-3v-3h-3z" fill="#e5b53a" stroke="#7a5a0a" stroke-width="1.2"/>',
    "tb_new": PAGE + '<path d="M24 18l1.5 4 4 1.5-4 1.5-1.5 4-1.5-4-4-1.5 4-1.5z" fill="#f5c400" stroke="#a07800" stroke-width="0.8"/>',
    "tb_open": '<path d="M2 8h10l3 3h13v17H2z" fill="#e8b84a" stroke="#7a5a0a" stroke-width="1.6"/>'
               '<path d="M2 28l5-12h24l-5 12z" fill="#f6d27a" stroke="#7a5a0a" stroke-width="1.6"/>',
    "tb_save": '<rect x="3" y="3" width="26" height="26" rx="2" fill="#2f5fa7" stroke="#1b355e" stroke-width="1.6"/>'
               '<rect x="8" y="3" width="16" height="9" fill="#e9eef6"/><rect x="18" y="5" width="4" height="5" fill="#2f5fa7"/>'
               '<rect x="7" y="17" width="18" height="12" fill="#fff"/>',
    "tb_cut": '<circle cx="9" cy="24" r="4.5" fill="none" stroke="#333" stroke-width="2.4"/><circle cx="23" cy="24" r="4.5" fill="none" stroke="#333" stroke-width="2.4"/>'
              '<path d="M11.5 20.5L23 3M20.5 20.5L9 3" stroke="#666" stroke-width="2.6"/>',
    "tb_copy": '<rect x="3" y="3" width="16" height="20" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/>'
               '<rect x="13" y="9" width="16" height="20" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/>'
               + ''.join('<rect x="16" y="%d" width="10" height="1.8" fill="#7a8aa6"/>' % y for y in (14, 18, 22)),
    "tb_paste": '<rect x="4" y="5" width="20" height="25" rx="2" fill="#b07a3c" stroke="#5e3d16" stroke-width="1.6"/>'
                '<rect x="9" y="2" width="10" height="6" rx="1.5" fill="#ccc" stroke="#555" stroke-width="1.2"/>'
                '<rect x="14" y="12" width="15" height="18" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/>',
    "tb_print": '<rect x="8" y="3" width="16" height="10" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/>'
                '<rect x="2" y="12" width="28" height="12" rx="2" fill="#8e99a8" stroke="#3c4b64" stroke-width="1.6"/>'
                '<rect x="8" y="20" width="16" height="10" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/><circle cx="25" cy="16" r="1.5" fill="#4caf50"/>',
    "tb_about": '<circle cx="16" cy="16" r="13" fill="#2f6fc7" stroke="#173a6b" stroke-width="1.6"/>'
                '<circle cx="16" cy="9.5" r="2.4" fill="#fff"/><rect x="13.8" y="14" width="4.4" height="11" rx="1" fill="#fff"/>',
    "tb_zoom_out": '<circle cx="13" cy="13" r="9" fill="#e8f1fb" stroke="#333" stroke-width="2.4"/><rect x="8" y="11.8" width="10" height="2.6" fill="#333"/>'
                   '<path d="M19.5 19.5L29 29" stroke="#333" stroke-width="4"/>',
    "detect_idle": '<circle cx="16" cy="16" r="11" fill="#b0b0b0" stroke="#555" stroke-width="2"/>',
    "detect_poll_a": '<circle cx="16" cy="16" r="11" fill="#1e7b1e" stroke="#0d3d0d" stroke-width="2"/><path d="M16 5a11 11 0 0 0 0 22z" fill="#5de35d"/>',
    "detect_poll_b": '<circle cx="16" cy="16" r="11" fill="#1e7b1e" stroke="#0d3d0d" stroke-width="2"/><path d="M16 5a11 11 0 0 1 0 22z" fill="#5de35d"/>',
    "detect_found": '<circle cx="16" cy="16" r="11" fill="#5de35d" stroke="#0d3d0d" stroke-width="2"/>',
    "page_general": PAGE + LINES + '<circle cx="24" cy="24" r="7" fill="#2f6fc7" stroke="#fff" stroke-width="1.2"/>'
                    '<rect x="23" y="22.5" width="2.2" height="6" fill="#fff"/><circle cx="24.1" cy="20" r="1.3" fill="#fff"/>',
    "page_periodic": '<rect x="2" y="4" width="28" height="24" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/>'
                     + ''.join('<path d="M2 %dh28" stroke="#d0d7e2" stroke-width="1"/>' % y for y in (10, 16, 22))
                     + '<path d="M4 24l6-8 5 4 6-11 7 6" fill="none" stroke="#c0392b" stroke-width="2.2"/>'
                     '<path d="M4 26l6-4 5 2 6-5 7 3" fill="none" stroke="#27ae60" stroke-width="2"/>',
    "page_session": '<rect x="3" y="5" width="26" height="24" rx="2" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/>'
                    '<rect x="3" y="5" width="26" height="6" fill="#c0392b"/><rect x="8" y="2" width="3" height="6" fill="#555"/><rect x="21" y="2" width="3" height="6" fill="#555"/>'
                    + ''.join('<rect x="%d" y="%d" width="4" height="3" fill="#7a8aa6"/>' % (x, y) for x in (7, 14, 21) for y in (15, 21)),
    "page_charts": '<path d="M4 3v25h25" fill="none" stroke="#3c4b64" stroke-width="2"/>'
                   '<rect x="8" y="16" width="4" height="11" fill="#2f6fc7"/><rect x="14" y="9" width="4" height="18" fill="#27ae60"/>'
                   '<rect x="20" y="13" width="4" height="14" fill="#e67e22"/>',
    "page_alarms": '<path d="M16 3c-6 0-9 5-9 10v7l-3 4h24l-3-4v-7c0-5-3-10-9-10z" fill="#e74c3c" stroke="#7b1d14" stroke-width="1.6"/>'
                   '<circle cx="16" cy="27" r="3" fill="#7b1d14"/>',
    "page_options": '<path d="%s" fill="#6b7a90" stroke="#2c3645" stroke-width="1.2"/>'
                    '<circle cx="16" cy="16" r="4.5" fill="#fff" stroke="#2c3645" stroke-width="1.2"/>' % GEAR,
    "page_exposure": '<rect x="3" y="3" width="26" height="26" rx="2" fill="#fff" stroke="#3c4b64" stroke-width="1.6"/>'
                     '<path d="M3 12h26" stroke="#c0392b" stroke-width="1.6" stroke-dasharray="3 2"/>'
                     '<path d="M5 26l5-6 4 3 4-12 4 8 6-3" fill="none" stroke="#2f6fc7" stroke-width="2.2"/>',
}

SIZES = {"app": [32], "doc": [16], "key": [32]}
DEFAULT_SIZES = {"tb": [16], "detect": [16], "page": [32, 16]}


def render(name, body, size, out):
    src = os.path.join(ROOT, "svg", name + ".svg")
    with open(src, "w") as f:
        f.write(svg(body))
    subprocess.run(["convert", "-background", "none", "-density", str(72 * size // 32 * 4), src,
                    "-resize", "%dx%d" % (size, size), "PNG32:" + out], check=True)


# The desktop's icon theme (installed to share/icons/hicolor): the program, and the
# document type of .qvd files. Rendered with rsvg-convert (Debian package librsvg2-bin).
HICOLOR = {"app": ("sentrova-vidi", "apps"), "doc": ("application-x-sentrova-vidi", "mimetypes")}
HICOLOR_SIZES = [16, 24, 32, 48, 64, 128, 256]


def hicolor():
    for name, (icon, context) in HICOLOR.items():
        src = os.path.join(ROOT, "svg", name + ".svg")
        for size in HICOLOR_SIZES:
            folder = os.path.join(ROOT, "hicolor", "%dx%d" % (size, size), context)
            os.makedirs(folder, exist_ok=True)
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                            os.path.join(folder, icon + ".png"), src], check=True)
        scalable = os.path.join(ROOT, "hicolor", "scalable", context)
        os.makedirs(scalable, exist_ok=True)
        with open(src) as f, open(os.path.join(scalable, icon + ".svg"), "w") as out:
            out.write(f.read())


def main():
    os.makedirs(os.path.join(ROOT, "svg"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "icons"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "images"), exist_ok=True)
    for name, body in DRAWINGS.items():
        sizes = SIZES.get(name) or DEFAULT_SIZES[name.split("_")[0]]
        for size in sizes:
            suffix = "_%d" % size if name.startswith("page_") or name in SIZES else ""
            render(name, body, size, os.path.join(ROOT, "icons", name + suffix + ".png"))
    splash = os.path.join(ROOT, "images", "splash.png")
    subprocess.run(["convert", "-size", "480x300", "gradient:#17324f-#2f6fc7",
                    "-fill", "#f2b705", "-draw", "rectangle 0,232 480,236",
                    "-font", "DejaVu-Sans-Bold", "-pointsize", "38", "-fill", "white",
                    "-annotate", "+36+120", "Sentrova Vidi",
                    "-font", "DejaVu-Sans", "-pointsize", "16", "-fill", "#dfe8f5",
                    "-annotate", "+38+152", "Portable gas detector read-out and configuration",
                    "-pointsize", "14", "-annotate", "+38+268", "Version 4.50",
                    "-font", "DejaVu-Sans-Bold", "-annotate", "+370+268", "Ardentec",
                    "PNG24:" + splash], check=True)
    hicolor()
    app = os.path.join(ROOT, "svg", "app.svg")
    subprocess.run(["convert", splash, "(", "-background", "none", "-density", "576", app, "-resize", "96x96", ")",
                    "-geometry", "+360+40", "-composite", "PNG24:" + splash], check=True)
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--hicolor"]:
        hicolor()  # the icon theme's pictures alone, from the committed drawings
        sys.exit(0)
    sys.exit(main())
