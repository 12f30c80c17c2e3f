# check_html.py
#
# Parses an HTML file written by the topic HTML writer with Python's HTML
# parser and checks that every element the writer opens is closed in order.
# Exit status 0 when the file is sound; otherwise the problems on stderr.
import sys
from html.parser import HTMLParser

VOID = {"br", "img", "hr", "meta", "link", "input", "col", "area", "base", "param"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.stack = []
        self.problems = []

    def handle_starttag(self, tag, attrs):
        names = [a for a, _ in attrs]
        if len(names) != len(set(names)):
            self.problems.append("duplicate attribute in <%s> at %s" % (tag, self.getpos()))
        if tag not in VOID:
            self.stack.append((tag, self.getpos()))

    def handle_startendtag(self, tag, attrs):
        if tag not in VOID:
            self.problems.append("self-closed <%s/> at %s" % (tag, self.getpos()))

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problems.append("end tag of empty element </%s> at %s" % (tag, self.getpos()))
            return
        if not self.stack or self.stack[-1][0] != tag:
            open_tag = self.stack[-1] if self.stack else None
            self.problems.append("</%s> at %s does not close %s" % (tag, self.getpos(), open_tag))
            return
        self.stack.pop()

    def handle_entityref(self, name):
        import html.entities
        if name not in html.entities.name2codepoint:
            self.problems.append("unknown entity &%s; at %s" % (name, self.getpos()))

    def unknown_decl(self, data):
        self.problems.append("unknown declaration %r" % data)


def main():
    data = open(sys.argv[1], "rb").read().decode(sys.argv[2] if len(sys.argv) > 2 else "cp1252")
    checker = Checker()
    checker.feed(data)
    checker.close()
    for tag, pos in checker.stack:
        checker.problems.append("<%s> at %s never closed" % (tag, pos))
    for p in checker.problems:
        print(p, file=sys.stderr)
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main())
