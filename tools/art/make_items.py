#!/usr/bin/env python3
"""Makes the item pictures the hidden-object scenes use.

For every row of assets/picture-lists/items.csv (our picture name, emoji codepoint) it
copies the emoji's SVG from the npm package @twemoji/svg (Twemoji artwork,
CC-BY 4.0) into <out>/<name>.svg and derives two pictures from it:

  <name>_contour.svg  the silhouette the item panel shows before the item is
                      found: the shapes in one light flat colour, each edged
                      by a thin dark line, over the same shapes in the dark
                      colour grown by a wide stroke, so that the outline of
                      the whole shape and the edges of its parts (the rim of
                      a coin, the needle of a compass) read on any panel;
  <name>_glow.svg     the shapes in a light warm colour, grown by GLOW_GROW
                      about the centre inside a viewBox GLOW_BOX times the
                      item's, drawn centred behind the item at GLOW_BOX times
                      its size.

A row may carry a third column, a recipe of space-separated steps that make
<name>.svg a variant of the emoji instead of a plain copy (the silhouette and
glow are then derived from the variant):

  hue=DEG     every colour's hue turned by DEG degrees (like items that must
              differ: a red, a blue and a green feather);
  shade=F     every colour's channels multiplied by F (0 to 1: a darker
              foreground bush; above 1 lightens, clipped at white);
  recolour=FROM:TO
              every paint of the colour FROM (six hex digits, any case)
              becomes TO: one part of the drawing recoloured (the white
              head of the eagle emoji a golden brown);
  flip        mirrored left to right;
  row=N/M     M copies side by side, the first N as they are and the rest in
              a pale grey (a score of N stars out of M);
  add=NAME    our own shapes drawn over the emoji, from overlays/NAME.svg
              beside the list (in the emoji's 36x36 box): what no colour
              change can give, like the walrus's tusks on the seal.

Steps run in the order written. SVG stays sharp at every zoom, so nothing is
rasterised here. Standard library only; the output depends on the inputs
alone (same bytes each run).

  make_items.py --items CSV --source SVGDIR --out DIR [--list]
"""

import argparse
import colorsys
import csv
import os
import re
import sys
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)

SILHOUETTE_COLOUR = "#efe6d2"  # the silhouette's face: light on the dark panel
EDGE_COLOUR = "#1b140f"  # its outline and the edges of its parts
EDGE_WIDTH = 0.08  # the outline's stroke, of the picture box's shorter side
LINE_WIDTH = 0.02  # the stroke that edges each part, likewise
GLOW_COLOUR = "#fff1b8"
UNEARNED_COLOUR = "#d9d2c7"  # the grey of the copies past N in row=N/M
GLOW_GROW = 1.12  # the glow shape against the item's
GLOW_BOX = 1.25  # the glow picture's box against the item's

PAINT_ATTRIBUTES = ("fill", "stroke", "stop-color", "color", "flood-color", "lighting-color")


RECIPE_STEP = re.compile(r"hue=-?[0-9]+(\.[0-9]+)?|shade=[0-9]+(\.[0-9]+)?|flip|row=[0-9]+/[0-9]+|"
                         r"recolour=[0-9a-fA-F]{6}:[0-9a-fA-F]{6}|add=[a-z][a-z0-9_]*")


def read_recipe(text):
    """The steps of a recipe column, or None when one is not understood."""
    steps = text.split()
    for step in steps:
        if not RECIPE_STEP.fullmatch(step):
            return None
        if step.startswith("row="):
            earned, total = (int(n) for n in step[4:].split("/"))
            if total < 1 or earned > total:
                return None
    return steps


def read_items(path):
    """[(name, codepoint, recipe steps)] of the item list; exits with a
    message on a bad row."""
    items = []
    seen = set()
    with open(path, newline="", encoding="utf-8") as f:
        for number, row in enumerate(csv.reader(f), 1):
            if not row or row[0].startswith("#") or row in (["name", "codepoint"], ["name", "codepoint", "recipe"]):
                continue
            if len(row) not in (2, 3) or not re.fullmatch(r"[a-z][a-z0-9_]*", row[0]) or \
                    not re.fullmatch(r"[0-9a-f]+(-[0-9a-f]+)*", row[1]):
                sys.exit(f"{path}:{number}: expected 'name,codepoint[,recipe]' (lower case), got {row}")
            steps = read_recipe(row[2]) if len(row) == 3 else []
            if steps is None:
                sys.exit(f"{path}:{number}: recipe '{row[2]}' has a step other than hue=DEG, shade=F, "
                         "recolour=RRGGBB:RRGGBB, flip, row=N/M, add=NAME")
            if row[0] in seen:
                sys.exit(f"{path}:{number}: item '{row[0]}' is listed twice")
            seen.add(row[0])
            items.append((row[0], row[1], steps))
    return items


def source_file(source, codepoint):
    """The package names its files in lower case ("1f43b.svg"), some with and
    some without the variation selector "-fe0f"."""
    for name in (codepoint, codepoint.replace("-fe0f", ""), codepoint + "-fe0f", codepoint.upper()):
        path = os.path.join(source, name + ".svg")
        if os.path.isfile(path):
            return path
    return None


def recolour_style(style, colour):
    parts = []
    for declaration in style.split(";"):
        if ":" not in declaration:
            continue
        key, value = (s.strip() for s in declaration.split(":", 1))
        if key in PAINT_ATTRIBUTES and value != "none":
            value = colour
        elif key in ("opacity", "fill-opacity", "stroke-opacity", "stop-opacity"):
            value = "1"
        parts.append(f"{key}:{value}")
    return ";".join(parts)


def recolour(root, colour):
    """Every paint of the tree becomes `colour`; gradients become flat. Shapes
    without a fill of their own inherit the root's, which is set too (SVG's
    default fill is black)."""
    root.set("fill", colour)
    for element in root.iter():
        for attribute in PAINT_ATTRIBUTES:
            value = element.get(attribute)
            if value is not None and value.strip() != "none":
                element.set(attribute, colour)
        for attribute in ("opacity", "fill-opacity", "stroke-opacity", "stop-opacity"):
            if element.get(attribute) is not None:
                element.set(attribute, "1")
        style = element.get("style")
        if style is not None:
            element.set("style", recolour_style(style, colour))


HEX_COLOUR = re.compile(r"#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})")


def parse_hex(value):
    """(r, g, b) in 0..1 of '#rgb' or '#rrggbb', or None."""
    match = HEX_COLOUR.fullmatch(value.strip())
    if not match:
        return None
    digits = match.group(1)
    if len(digits) == 3:
        digits = "".join(c * 2 for c in digits)
    return tuple(int(digits[i:i + 2], 16) / 255 for i in (0, 2, 4))


def format_hex(rgb):
    return "#" + "".join(f"{round(min(1.0, max(0.0, c)) * 255):02x}" for c in rgb)


def map_colours(root, change):
    """Every hex paint of the tree (attributes and style properties) becomes
    change((r, g, b)); other paints (none, url(#...), names) stay."""
    def mapped(value):
        rgb = parse_hex(value)
        return value if rgb is None else format_hex(change(rgb))

    for element in root.iter():
        for attribute in PAINT_ATTRIBUTES:
            value = element.get(attribute)
            if value is not None:
                element.set(attribute, mapped(value))
        style = element.get("style")
        if style is not None:
            parts = []
            for declaration in style.split(";"):
                if ":" not in declaration:
                    continue
                key, value = (t.strip() for t in declaration.split(":", 1))
                parts.append(f"{key}:{mapped(value) if key in PAINT_ATTRIBUTES else value}")
            element.set("style", ";".join(parts))


def turn_hue(degrees):
    def change(rgb):
        h, l, s = colorsys.rgb_to_hls(*rgb)
        return colorsys.hls_to_rgb((h + degrees / 360) % 1.0, l, s)
    return change


def shade(factor):
    return lambda rgb: tuple(c * factor for c in rgb)


def recolour_one(source, target):
    """Paints of exactly the colour `source` ("rrggbb") become `target`."""
    wanted = parse_hex("#" + source)
    replacement = parse_hex("#" + target)
    return lambda rgb: replacement if format_hex(rgb) == format_hex(wanted) else rgb


def wrap(root, transform):
    """Moves the drawing into a group with `transform`."""
    group = ET.Element(f"{{{SVG_NS}}}g", {"transform": transform})
    for child in list(root):
        if child.tag == f"{{{SVG_NS}}}defs":
            continue
        root.remove(child)
        group.append(child)
    root.append(group)
    return group


def flip(root):
    x, _, w, _ = view_box(root)
    wrap(root, f"translate({number(2 * x + w)} 0) scale(-1 1)")


def row(root, earned, total):
    """`total` copies of the drawing side by side; those past `earned` grey."""
    x, y, w, h = view_box(root)
    drawing = [child for child in list(root) if child.tag != f"{{{SVG_NS}}}defs"]
    for child in drawing:
        root.remove(child)
    for k in range(total):
        group = ET.SubElement(root, f"{{{SVG_NS}}}g", {"transform": f"translate({number(k * w)} 0)"})
        for child in drawing:
            copy = ET.fromstring(ET.tostring(child))
            if k >= earned:
                recolour(copy, UNEARNED_COLOUR)
            group.append(copy)
    root.set("viewBox", " ".join(number(v) for v in (x, y, w * total, h)))
    if root.get("width") is not None:
        root.set("width", number(float(re.sub(r"[a-z%]+$", "", root.get("width"))) * total))


def add_overlay(root, path):
    """Appends the drawing of our SVG at `path` to the picture, on top."""
    try:
        overlay = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        sys.exit(f"overlay {path} cannot be read as SVG ({error})")
    for child in overlay:
        if child.tag != f"{{{SVG_NS}}}defs":
            root.append(child)


def apply_recipe(root, steps, overlays="overlays"):
    for step in steps:
        if step.startswith("hue="):
            map_colours(root, turn_hue(float(step[4:])))
        elif step.startswith("shade="):
            map_colours(root, shade(float(step[6:])))
        elif step.startswith("recolour="):
            source, target = step[9:].split(":")
            map_colours(root, recolour_one(source, target))
        elif step == "flip":
            flip(root)
        elif step.startswith("row="):
            earned, total = (int(n) for n in step[4:].split("/"))
            row(root, earned, total)
        elif step.startswith("add="):
            add_overlay(root, os.path.join(overlays, step[4:] + ".svg"))


def view_box(root):
    box = root.get("viewBox")
    if box:
        numbers = [float(n) for n in re.split(r"[\s,]+", box.strip())]
        if len(numbers) == 4:
            return numbers
    width = float(re.sub(r"[a-z%]+$", "", root.get("width", "64")))
    height = float(re.sub(r"[a-z%]+$", "", root.get("height", "64")))
    return [0.0, 0.0, width, height]


def number(value):
    return f"{value:.4f}".rstrip("0").rstrip(".")


def grow(root):
    """Wraps the drawing in a group grown about its centre and widens the box."""
    x, y, w, h = view_box(root)
    cx, cy = x + w / 2, y + h / 2
    group = ET.Element(f"{{{SVG_NS}}}g", {
        "transform": f"translate({number(cx)} {number(cy)}) scale({GLOW_GROW}) "
                     f"translate({number(-cx)} {number(-cy)})"})
    for child in list(root):
        root.remove(child)
        group.append(child)
    root.append(group)
    bw, bh = w * GLOW_BOX, h * GLOW_BOX
    root.set("viewBox", " ".join(number(v) for v in (cx - bw / 2, cy - bh / 2, bw, bh)))
    for attribute in ("width", "height"):
        if root.get(attribute) is not None:
            root.set(attribute, number(float(re.sub(r"[a-z%]+$", "", root.get(attribute))) * GLOW_BOX))


def silhouette(original):
    """The silhouette of an SVG picture (bytes): a dark copy of its shapes
    with a wide stroke under a light copy whose shapes each carry a thin dark
    stroke. The box grows by half the wide stroke on every side, so the
    outline is not clipped at the picture's edge."""
    source = ET.fromstring(original)
    x, y, w, h = view_box(source)
    side = min(w, h)
    root = ET.Element(source.tag, {k: v for k, v in source.attrib.items() if k != "fill"})
    for colour, width in ((EDGE_COLOUR, EDGE_WIDTH), (SILHOUETTE_COLOUR, LINE_WIDTH)):
        copy = ET.fromstring(original)
        recolour(copy, colour)
        group = ET.SubElement(root, f"{{{SVG_NS}}}g", {
            "fill": colour, "stroke": EDGE_COLOUR, "stroke-width": number(width * side),
            "stroke-linejoin": "round", "stroke-linecap": "round"})
        group.extend(list(copy))
    margin = EDGE_WIDTH * side / 2
    root.set("viewBox", " ".join(number(v) for v in (x - margin, y - margin, w + 2 * margin, h + 2 * margin)))
    for attribute, length in (("width", w), ("height", h)):
        if root.get(attribute) is not None:
            value = float(re.sub(r"[a-z%]+$", "", root.get(attribute)))
            root.set(attribute, number(value * (length + 2 * margin) / length))
    return ET.ElementTree(root)


def write(tree, path):
    temporary = os.path.join(os.path.dirname(path), "." + os.path.basename(path) + ".tmp")
    with open(temporary, "wb") as f:
        f.write(ET.tostring(tree.getroot(), encoding="utf-8", xml_declaration=False))
        f.write(b"\n")
    os.replace(temporary, path)


def outputs(out, items):
    files = []
    for name, _, _ in items:
        for suffix in ("", "_contour", "_glow"):
            files.append(os.path.join(out, f"{name}{suffix}.svg"))
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--items", required=True)
    parser.add_argument("--source", help="the emoji SVG folder")
    parser.add_argument("--out", required=True)
    parser.add_argument("--list", action="store_true", help="print the files it makes and stop")
    args = parser.parse_args()

    items = read_items(args.items)
    if args.list:
        print("\n".join(outputs(args.out, items)))
        return
    if not args.source or not os.path.isdir(args.source):
        sys.exit(f"the emoji SVG folder '{args.source}' is missing (the build installs the npm package @twemoji/svg)")
    os.makedirs(args.out, exist_ok=True)
    for name, codepoint, steps in items:
        path = source_file(args.source, codepoint)
        if path is None:
            sys.exit(f"item '{name}': no picture {codepoint}.svg in {args.source}")
        with open(path, "rb") as f:
            original = f.read()
        try:
            ET.fromstring(original)
        except ET.ParseError as error:
            sys.exit(f"item '{name}': {path} is not SVG ({error})")
        copy = os.path.join(args.out, name + ".svg")
        if steps:
            variant = ET.ElementTree(ET.fromstring(original))
            apply_recipe(variant.getroot(), steps, os.path.join(os.path.dirname(args.items), "overlays"))
            write(variant, copy)
            original = ET.tostring(variant.getroot(), encoding="utf-8")
        else:
            with open(copy + ".tmp", "wb") as f:
                f.write(original)
            os.replace(copy + ".tmp", copy)

        write(silhouette(original), os.path.join(args.out, name + "_contour.svg"))

        glow = ET.ElementTree(ET.fromstring(original))
        recolour(glow.getroot(), GLOW_COLOUR)
        grow(glow.getroot())
        write(glow, os.path.join(args.out, name + "_glow.svg"))

if __name__ == "__main__":
    main()
