// The emoji keyboard's six categories and the keyword string of every emoji, which the
// keyboard's search reads. Each line is an emoji, a blank and its keywords.
export interface EmojiCategory {
  name: string;
  icon: string;
  emojis: readonly string[];
}

const SMILEYS_AND_PEOPLE = `
😃 smiley happy face smile open mouth grin
😄 smile happy face grin smiling eyes joy
😁 grin beaming face teeth smile happy
😆 laughing squinting face happy haha lol
😅 sweat smile nervous relief face laugh
😂 smiley happy face smile laugh tears joy crying laughing lol
🤣 rofl rolling floor laughing face lol funny
😊 blush smiling face happy shy warm
😇 angel halo innocent face smile good
🙂 slight smile face content okay calm
🙃 upside down face silly sarcasm irony
😉 wink face flirt joke playful
😌 relieved calm face content peaceful
😍 heart eyes face love crush adore
🥰 smiling face hearts love affection adore
😘 kiss blowing face love heart flirt
😋 yum delicious face tongue tasty food
😛 tongue out face playful silly
😜 winking tongue face crazy playful joke
🤪 zany crazy face goofy wild silly
🤓 nerd glasses face geek smart
😎 cool sunglasses face confident summer
🥳 party celebration face birthday hat fun
😏 smirk face sly smug flirt
😒 unamused face annoyed meh bored
😔 pensive sad face thoughtful down
😟 worried face concern anxious nervous
😕 confused face puzzled unsure
😣 persevering face struggle frustrated
😢 crying sad face tear upset
😭 sobbing loud crying face sad tears
😤 huffing triumph face steam frustrated proud
😠 angry face mad annoyed grumpy
😡 pouting rage face angry red mad
🤯 mind blown exploding head shocked amazed
😳 flushed embarrassed face surprised blush
😱 scream fear face shocked horror
🤔 thinking face hmm wonder ponder
🤗 hugging face hug warm embrace
🤫 shush quiet face secret silence
🙄 eye roll face annoyed whatever
😴 sleeping face tired sleep zzz
🤒 sick thermometer face ill fever
🤢 nauseated sick face green gross
😷 mask face sick medical doctor
🥶 cold face freezing blue ice
🥵 hot face heat sweat summer
😈 devil smiling horns evil mischief
🤡 clown face circus funny joker
👻 ghost boo spooky halloween spirit
💀 skull death dead spooky bones
🤖 robot face machine bot android
👍 thumbs up like good yes positive agree ok approval
👎 thumbs down dislike bad no disagree
👏 clapping hands applause bravo praise
🙌 raising hands celebration hooray praise
👋 waving hand hello hi bye greeting
🙏 folded hands please thanks pray hope
💪 flexed biceps strong muscle power gym
✌️ victory hand peace two fingers
👌 ok hand perfect fine okay
🤝 handshake deal agreement partner meeting
👀 eyes look see watch stare
🧠 brain mind smart think intelligence
👶 baby child infant newborn cute
🗣️ speaking head talk voice shout speech
👤 bust silhouette person user profile
👥 busts silhouette people users group
🫂 people hugging hug comfort support embrace
`;

const ANIMALS_AND_NATURE = `
🐱 cat kitty kitten pet meow feline
🐶 dog puppy pet woof canine
🐭 mouse rodent small animal
🐹 hamster pet rodent cute
🐰 rabbit bunny easter pet
🦊 fox animal clever orange
🐻 bear animal teddy forest
🐼 panda bear bamboo black white
🐨 koala animal australia marsupial
🐯 tiger face cat wild stripes
🦁 lion king animal wild mane
🐮 cow face farm moo milk
🐷 pig face farm oink pink
🐸 frog toad animal green
🐵 monkey face animal ape
🐔 chicken hen bird farm
🐧 penguin bird cold antarctica
🐦 bird tweet animal fly
🦄 unicorn magic fantasy horse horn
🐝 bee honey insect buzz
🦋 butterfly insect pretty wings
🐢 turtle slow shell reptile
🐍 snake reptile serpent hiss
🐙 octopus sea tentacles ocean
🐬 dolphin sea ocean flipper
🐳 whale spouting sea ocean
🌲 evergreen tree pine forest
🌴 palm tree tropical beach island
🌵 cactus desert plant dry
🌷 tulip flower spring plant
🌹 rose flower red romance love
🌻 sunflower flower yellow summer
🍀 four leaf clover luck irish
🍁 maple leaf autumn fall canada
🌈 rainbow colors sky weather pride
⭐ star night sky shine favorite
`;

const FOOD_AND_DRINK = `
🍎 red apple fruit healthy
🍊 orange tangerine fruit citrus
🍋 lemon fruit sour citrus yellow
🍌 banana fruit yellow monkey
🍉 watermelon fruit summer slice
🍇 grapes fruit wine purple
🍓 strawberry fruit berry red sweet
🍒 cherries fruit red sweet
🍑 peach fruit orange soft
🥑 avocado fruit green guacamole
🥕 carrot vegetable orange healthy
🌽 corn maize vegetable ear
🍞 bread loaf bakery toast
🧀 cheese wedge dairy yellow
🥚 egg breakfast food protein
🥓 bacon breakfast meat crispy
🍔 hamburger burger fast food
🍟 french fries chips fast food
🍕 pizza slice cheese italian food
🌭 hot dog sausage food
🌮 taco mexican food tortilla
🍣 sushi japanese fish rice
🍜 ramen noodles bowl soup
🍝 spaghetti pasta noodles italian
🍩 doughnut donut sweet dessert
🍪 cookie biscuit sweet snack
🎂 birthday cake celebration party dessert
🍫 chocolate bar sweet candy
🍿 popcorn movie snack cinema
☕ coffee hot drink tea cafe
🍵 tea cup green hot drink
🍺 beer mug drink bar pub
🍷 wine glass red drink
🥤 cup straw soda drink juice
`;

const TRAVEL_AND_PLACES = `
🚗 car automobile vehicle drive red
🚕 taxi cab car yellow
🚙 suv car vehicle blue
🚌 bus vehicle public transport
🚎 trolleybus vehicle electric transport
🏎️ racing car fast speed race
🚓 police car cop vehicle
🚑 ambulance emergency hospital vehicle
🚒 fire engine truck firefighter
🚚 delivery truck lorry shipping
🚜 tractor farm vehicle field
🚲 bicycle bike cycle ride
🛵 scooter moped motor ride
🏍️ motorcycle motorbike ride fast
🚂 locomotive train steam railway
🚆 train railway transport travel
🚇 metro subway underground train
🚊 tram streetcar transport rail
✈️ airplane plane flight travel airport
🚀 rocket launch space ship fast
🚁 helicopter flight aircraft rescue
⛵ sailboat boat sea sailing
🚢 ship cruise boat ocean
⚓ anchor ship sea harbor
⛽ fuel pump gas station petrol
🚦 traffic light signal road stop
🚧 construction barrier roadwork warning
🛑 stop sign octagonal road red
🚏 bus stop sign station
🗺️ world map travel navigation
🧭 compass direction navigation north
🏠 house home building family
🏢 office building work city
🏥 hospital medical building health
🏫 school building education learn
🏰 castle medieval fortress palace
🗼 tower landmark city tall
🗽 statue liberty landmark freedom new york
🏖️ beach umbrella sand vacation summer
⛰️ mountain hill peak nature
🌋 volcano eruption mountain lava
`;

const OBJECTS_AND_SYMBOLS = `
💡 light bulb idea bright electricity
📱 mobile phone smartphone cell device
💻 laptop computer notebook device work
🖥️ desktop computer monitor screen
⌨️ keyboard typing computer keys
🖱️ computer mouse click device
🖨️ printer print paper office
📷 camera photo picture snapshot
🎥 movie camera film video cinema
📺 television tv screen show
📻 radio music broadcast news
🎧 headphones music audio listen
⌚ watch time wrist clock
⏰ alarm clock time wake morning
🔋 battery power charge energy
🔌 electric plug power cable
💾 floppy disk save storage retro
💿 optical disc cd music data
📡 satellite antenna dish signal
🔧 wrench tool fix repair spanner
🔨 hammer tool build nail
🪛 screwdriver tool fix screw
⚙️ gear settings cog machine
🔩 nut bolt hardware tool
🧰 toolbox tools repair kit
✂️ scissors cut tool paper
📎 paperclip attach office clip
📌 pushpin pin location office
✏️ pencil write draw edit
🖊️ pen write ink sign
📏 ruler measure straight length
🔍 magnifying glass search find zoom
🧲 magnet attract magnetic metal
🔦 flashlight torch light dark
💰 money bag cash rich dollar
💵 dollar banknote cash money bill
💶 euro banknote cash money
💳 credit card payment bank money
🪙 coin money gold metal
💎 gem stone diamond jewel precious
🏦 bank money finance building
🔪 kitchen knife blade cut weapon
🗡️ dagger knife blade weapon
⚔️ crossed swords battle fight weapon
🛡️ shield protect defense security
🏹 bow arrow archery weapon
💣 bomb explosive danger boom
💊 pill medicine drug health capsule
💉 syringe injection vaccine medicine needle
🩹 adhesive bandage plaster wound heal
🩺 stethoscope doctor medical health
🌡️ thermometer temperature fever hot
🧬 dna genetics biology science
🔒 locked lock closed secure private
🔓 unlocked lock open unsecure
🔐 locked key lock secure closed
🔑 key lock unlock open security door metal access gold
🗝️ old key vintage antique lock
📦 package box parcel delivery shipping
✉️ envelope mail letter email
📅 calendar date schedule day
📁 file folder directory documents
📋 clipboard list paste notes copy
📝 memo note write document
📚 books library read study
🔔 bell notification ring alert
🎁 gift present box surprise birthday
🔴 red circle dot round
🟠 orange circle dot round
🟡 yellow circle dot round
🟢 green circle dot round
🔵 blue circle dot round
🟣 purple circle dot round
⚫ black circle dot round
⚪ white circle dot round
🟥 red square block shape
🟧 orange square block shape
🟨 yellow square block shape
🟩 green square block shape
🟦 blue square block shape
🟪 purple square block shape
🔶 large orange diamond shape
🔷 large blue diamond shape
0️⃣ keycap zero number digit 0
1️⃣ keycap one number digit 1
2️⃣ keycap two number digit 2
3️⃣ keycap three number digit 3
4️⃣ keycap four number digit 4
5️⃣ keycap five number digit 5
6️⃣ keycap six number digit 6
7️⃣ keycap seven number digit 7
8️⃣ keycap eight number digit 8
9️⃣ keycap nine number digit 9
⬆️ up arrow north direction
⬇️ down arrow south direction
⬅️ left arrow west direction
➡️ right arrow east direction
↗️ up right arrow northeast direction
↘️ down right arrow southeast direction
↙️ down left arrow southwest direction
↖️ up left arrow northwest direction
↔️ left right arrow horizontal direction
↕️ up down arrow vertical direction
🔄 counterclockwise arrows refresh repeat sync
🔃 clockwise arrows reload repeat cycle
➕ plus add math sign
➖ minus subtract math sign
✖️ multiply times math sign
➗ divide division math sign
🟰 heavy equals sign math equal
♾️ infinity forever endless math
💯 hundred points score perfect full
#️⃣ keycap number sign hash pound
`;

const HEARTS_AND_COUPLES = `
❤️ red heart love romance like
🧡 orange heart love warm
💛 yellow heart love friendship
💚 green heart love nature
💙 blue heart love trust
💜 purple heart love compassion
🖤 black heart love dark
🤍 white heart love pure
🤎 brown heart love earth
💔 broken heart sad breakup love
❣️ heart exclamation love mark
💕 two hearts love affection
💞 revolving hearts love romance
💓 beating heart love pulse
💗 growing heart love excited
💖 sparkling heart love shine
💘 heart arrow cupid love romance
💝 heart ribbon gift love valentine
💟 heart decoration love purple
❤️‍🔥 heart on fire love passion burning
❤️‍🩹 mending heart healing love recovery
💌 love letter heart mail romance
💋 kiss mark lips love
💑 couple heart love romance relationship
💏 kiss couple love romance
👩‍❤️‍👨 couple heart woman man love
💍 ring wedding engagement marriage diamond
`;

interface ParsedCategory {
  category: EmojiCategory;
  keywords: Array<[string, string]>;
}

function parseCategory(name: string, icon: string, lines: string): ParsedCategory {
  const keywords = lines
    .trim()
    .split('\n')
    .map((line): [string, string] => {
      const blank = line.indexOf(' ');
      return [line.slice(0, blank), line.slice(blank + 1)];
    });
  return { category: { name, icon, emojis: keywords.map(([emoji]) => emoji) }, keywords };
}

const PARSED = [
  parseCategory('Smileys & People', '😀', SMILEYS_AND_PEOPLE),
  parseCategory('Animals & Nature', '🐱', ANIMALS_AND_NATURE),
  parseCategory('Food & Drink', '🍎', FOOD_AND_DRINK),
  parseCategory('Travel & Places', '🚗', TRAVEL_AND_PLACES),
  parseCategory('Objects & Symbols', '💡', OBJECTS_AND_SYMBOLS),
  parseCategory('Hearts & Couples', '❤️', HEARTS_AND_COUPLES),
];

export const EMOJI_CATEGORIES: readonly EmojiCategory[] = PARSED.map((parsed) => parsed.category);

/** The keyword string of every emoji of the keyboard, keyed by the emoji. */
export const EMOJI_KEYWORDS: ReadonlyMap<string, string> = new Map(PARSED.flatMap((parsed) => parsed.keywords));
