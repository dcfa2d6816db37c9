# A Tk window with one text area, the application a paste goes into: it prints "ready" once
# it is mapped and focused, then "text <json>" whenever the text area's content changes.
import json
import sys
import tkinter

root = tkinter.Tk()
root.title("paste target")
root.geometry("480x240+40+40")
area = tkinter.Text(root)
area.pack(fill="both", expand=True)
last = [None]


def report():
    content = area.get("1.0", "end-1c")
    if content != last[0]:
        last[0] = content
        print("text " + json.dumps(content), flush=True)
    root.after(50, report)


def ready(_event):
    area.focus_force()
    print("ready", flush=True)
    root.after(50, report)


root.bind("<Map>", ready, add="+")
root.mainloop()
sys.exit(0)
