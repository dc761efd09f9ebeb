# The text of unrtf's HTML output: line breaks kept, tags removed, entities decoded.
import html
import re
import sys

page = sys.stdin.read()
body = page.split("<body>", 1)[1].rsplit("</body>", 1)[0]
body = body.replace("<br>", "\n")
body = re.sub(r"<[^>]*>", "", body)
sys.stdout.write(html.unescape(body))
