"""Move the texts of the scene files into the catalogue: every Text whose "text" holds a letter
gets a "key" in its place, named after its node ("Canvas/MainMenu/PlayBtn/Text" becomes
"MainMenu.PlayBtn"; scenes other than "1" add their name in front), and the text goes to the
first language's catalogue, assets/lang/zh.json.

Safe to run again: texts that are already keys stay as they are, and a run on an unchanged tree
changes nothing. A text that has come back as a literal on a node whose key the catalogue holds
with another wording (a merge that kept the other side's text) replaces the catalogue's text; the
other languages then lose that key, so that the catalogue check fails until it is translated
again. The script prints what it did and which keys the other languages lack.

    /usr/bin/python3 tools/scene_texts.py            # convert and write
    /usr/bin/python3 tools/scene_texts.py --check    # exit 1 if a run would change anything
"""
import glob
import json
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_json import load, save  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANG = os.path.join(ROOT, 'assets', 'lang')
FIRST = 'zh'


def has_letter(text):
    return any(unicodedata.category(c).startswith('L') for c in text)


def key_for(scene, path):
    parts = path.split('/')
    if parts and parts[0] == 'Canvas':
        parts = parts[1:]
    if len(parts) > 1 and parts[-1] == 'Text':
        parts = parts[:-1]
    key = '.'.join(parts)
    return key if scene == '1' else scene + '.' + key


def read_catalogue(code):
    path = os.path.join(LANG, code + '.json')
    if not os.path.exists(path):
        return {}
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def catalogue_text(cat):
    return '{\n' + ',\n'.join(f'  {json.dumps(k, ensure_ascii=False)}: {json.dumps(v, ensure_ascii=False)}'
                              for k, v in sorted(cat.items())) + '\n}\n'


class Conversion:
    def __init__(self, zh):
        self.zh = zh
        self.moved = []    # (key, text)
        self.changed = []  # (key, old, new)
        self.used = set()

    def text_component(self, scene, path, comp):
        if comp.get('type') != 'Text':
            return False
        if 'key' in comp:
            self.used.add(comp['key'])
            if 'text' in comp and comp['text'] == self.zh.get(comp['key']):
                del comp['text']  # the catalogue's own words, left beside the key by a merge
                return True
            return False
        text = comp.get('text', '')
        if not isinstance(text, str) or not has_letter(text):
            return False
        key = base = key_for(scene, path)
        n = 2
        while key in self.used:  # two nodes of one path: numbered in file order
            key = f'{base}#{n}'
            n += 1
        self.used.add(key)
        if key in self.zh and self.zh[key] != text:
            self.changed.append((key, self.zh[key], text))
        elif key not in self.zh:
            self.moved.append((key, text))
        self.zh[key] = text
        # "key" takes the place of "text", so that the line keeps its order.
        items = [('key', key) if k == 'text' else (k, v) for k, v in comp.items()]
        comp.clear()
        comp.update(items)
        return True

    def node(self, scene, node, parent):
        path = node.get('name', '') if not parent else parent + '/' + node.get('name', '')
        changed = False
        for comp in node.get('components', []):
            changed |= self.text_component(scene, path, comp)
        for sub, part in node.get('overrides', {}).items():
            for comp in part.get('components', []):
                changed |= self.text_component(scene, path + '/' + sub, comp)
        for child in node.get('children', []):
            changed |= self.node(scene, child, path)
        return changed


def main():
    check = '--check' in sys.argv[1:]
    zh = read_catalogue(FIRST)
    before = dict(zh)
    conv = Conversion(zh)
    writes = {}
    files = sorted(glob.glob(os.path.join(ROOT, 'assets', 'scenes', '*.json'))) + \
        sorted(glob.glob(os.path.join(ROOT, 'assets', 'prefabs', '*.json')))
    for file in files:
        scene = os.path.splitext(os.path.basename(file))[0]
        if os.sep + 'prefabs' + os.sep in file:
            scene = 'prefabs.' + scene
        data = load(file)
        nodes = data['nodes'] if 'nodes' in data else [data]
        changed = False
        for n in nodes:
            changed |= conv.node(scene, n, '')
        if changed:
            writes[file] = data
    others = {}
    for path in sorted(glob.glob(os.path.join(LANG, '*.json'))):
        code = os.path.splitext(os.path.basename(path))[0]
        if code != FIRST:
            others[code] = read_catalogue(code)
    for key, _, _ in conv.changed:
        for cat in others.values():
            cat.pop(key, None)

    if check:
        if writes or zh != before or conv.changed:
            print('scene_texts: a run would change ' +
                  ', '.join(sorted(os.path.relpath(f, ROOT) for f in writes) or ['lang/zh.json']))
            return 1
        return 0
    for file, data in writes.items():
        save(file, data)
    os.makedirs(LANG, exist_ok=True)
    with open(os.path.join(LANG, FIRST + '.json'), 'w', encoding='utf-8') as f:
        f.write(catalogue_text(zh))
    for code, cat in others.items():
        with open(os.path.join(LANG, code + '.json'), 'w', encoding='utf-8') as f:
            f.write(catalogue_text(cat))
    print(f'scene_texts: {len(conv.moved)} texts moved into lang/{FIRST}.json, '
          f'{len(conv.changed)} changed, {len(writes)} files written')
    for key, old, new in conv.changed:
        print(f'  changed {key}: {old!r} -> {new!r} (translate it again)')
    for code, cat in others.items():
        missing = sorted(set(zh) - set(cat))
        for key in missing:
            print(f'  lang/{code}.json lacks {key}: {zh[key]!r}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
