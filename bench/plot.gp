# Cost per event against size, from the Octave timings.
#   gnuplot -e "csv='octave.csv'; png='benchmarks.png'" bench/plot.gp
set terminal pngcairo size 1200,900 font ",10"
set output png
set datafile separator ","
set logscale xy
set format x "10^{%L}"
set format y "10^{%L}"
set grid
set key top right
set multiplot layout 2,2 title "Cost per event (per bin for approx), median of repetitions, in one Octave process"
ns(col, m) = (strcol(1) eq m) ? 1e9 * column(col) / $2 : 1/0
do for [m in "constant approx transform integ&fire"] {
  set title m noenhanced
  set xlabel (m eq "approx" ? "bins per call" : "events per call")
  set ylabel (m eq "approx" ? "ns per bin" : "ns per event")
  fl = (m eq "approx") ? "floor: rand(1, N)" : "floor: -log(rand(1, n))"
  plot csv every ::1 using 2:(ns(4, m)) with linespoints lw 2 pt 7 title "tickgen", \
       ''  every ::1 using 2:(ns(5, m)) with linespoints pt 5 title fl noenhanced, \
       ''  every ::1 using 2:(ns(6, m)) with linespoints dt 2 pt 6 title "module floor", \
       ''  every ::1 using 2:(ns(7, m)) with linespoints pt 9 title "vectorized Octave"
}
unset multiplot
