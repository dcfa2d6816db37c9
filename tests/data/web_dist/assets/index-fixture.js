// Stand-in page: shows that the shell, its script and the bridge are reachable.
const root = document.getElementById("root");
const heading = document.createElement("h1");
heading.textContent = "Tavrinel";
const status = document.createElement("div");
status.className = "status";
status.id = "backend-status";
status.textContent = "Loading...";
root.append(heading, status);
const bridge = window.__tavrinelBridge;
if (bridge) {
  bridge
    .invoke("get_backend_status", {})
    .then((reply) => { status.textContent = JSON.stringify(reply, null, 2); })
    .catch((error) => { status.textContent = String(error); });
} else {
  status.textContent = "No bridge";
}
