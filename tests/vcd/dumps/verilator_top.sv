// A small design for Verilator's dump (--trace --trace-structs): a packed
// struct, parameters, an ascending range; Verilator types every signal as
// a wire.
module top #(parameter int WIDTH = 4) (input logic clk);
  typedef struct packed { logic [2:0] tag; logic valid; } item_t;
  item_t item = '0;
  logic [WIDTH-1:0] count = '0;
  logic [0:2] asc = '0;
  logic rst = 1'b1;
  localparam logic [7:0] MAGIC = 8'h5a;
  always_ff @(posedge clk) begin
    count <= count + 1'b1;
    item.tag <= count[2:0];
    item.valid <= count[0];
    asc <= asc ^ count[2:0];
    rst <= 1'b0;
  end
endmodule

module tb;
  logic clk = 0;
  top #(.WIDTH(5)) dut(.clk(clk));
  always #5 clk = ~clk;
  initial begin
    $dumpfile("verilator.vcd");
    $dumpvars(0, tb);
    #300 $finish;
  end
endmodule
